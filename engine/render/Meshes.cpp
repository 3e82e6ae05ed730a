/*
 * Turns a primitive's name and size into a list of flat-shaded triangles. buildPrimitive picks a
 * shape function, which feeds corners to its own local Builder; quads split into triangles,
 * triangles take their normal from the corner order, and done() measures the bounds and hands the
 * mesh over. No state is kept between calls, so equal arguments give equal meshes. Corner order
 * decides both normal and facing, so a changed order turns a face inside out.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData d;
    // The cross product is as long as twice the triangle's area. A near-zero one has no direction
    // to normalise, so the triangle is dropped: a box with size.y 0 keeps just its top and bottom.
    void tri(Vec3 a, Vec3 b, Vec3 c) {
        Vec3 n = Vec3::cross(b - a, c - a);
        if (n.length() < 1e-12f) return;
        n = n.normalized();
        d.vertices.push_back({a, n});
        d.vertices.push_back({b, n});
        d.vertices.push_back({c, n});
    }
    // Splits along the a-c diagonal, so the corners must run in order around the face and lie in
    // one plane for both halves to get the same normal.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 e) {  // counter-clockwise seen from outside
        tri(a, b, c);
        tri(a, c, e);
    }
    MeshData done() {
        if (!d.vertices.empty()) {
            d.boundsMin = d.boundsMax = d.vertices[0].position;
            for (auto& v : d.vertices) {
                d.boundsMin = {std::min(d.boundsMin.x, v.position.x), std::min(d.boundsMin.y, v.position.y),
                               std::min(d.boundsMin.z, v.position.z)};
                d.boundsMax = {std::max(d.boundsMax.x, v.position.x), std::max(d.boundsMax.y, v.position.y),
                               std::max(d.boundsMax.z, v.position.z)};
            }
        }
        // d is a member, so a plain return would copy it. The move gives its contents away, which
        // makes this the last call on a Builder.
        return std::move(d);
    }
};

MeshData box(Vec3 s) {
    Builder b;
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    Vec3 p[8] = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z},
                 {-x, -y, z},  {x, -y, z},  {x, y, z},  {-x, y, z}};
    b.quad(p[4], p[5], p[6], p[7]);  // +z
    b.quad(p[1], p[0], p[3], p[2]);  // -z
    b.quad(p[5], p[1], p[2], p[6]);  // +x
    b.quad(p[0], p[4], p[7], p[3]);  // -x
    b.quad(p[7], p[6], p[2], p[3]);  // +y
    b.quad(p[0], p[1], p[5], p[4]);  // -y
    return b.done();
}

// Floor on the bottom face, rising along +z from nothing at the back to size.y at the front.
MeshData wedge(Vec3 s) {
    Builder b;
    float x = s.x / 2, h = s.y, z = s.z / 2, y0 = -s.y / 2;
    Vec3 bl{-x, y0, -z}, br{x, y0, -z}, fl{-x, y0, z}, fr{x, y0, z}, tl{-x, y0 + h, z}, tr{x, y0 + h, z};
    b.quad(bl, br, fr, fl);  // floor (facing down)
    b.tri(bl, fl, tl);       // -x side
    b.tri(br, tr, fr);       // +x side
    b.quad(fl, fr, tr, tl);  // front wall
    b.quad(bl, tl, tr, br);  // slope
    return b.done();
}

// topScale is the top radius over the bottom one: 1 gives a cylinder, 0 a cone whose sides are
// single triangles meeting at the tip, with no top cap. At 16 segments that is 16 * 4 = 64
// triangles against 32.
MeshData cylinder(Vec3 s, float topScale, int seg) {
    Builder b;
    float r = s.x / 2, h = s.y / 2, rt = r * topScale;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
        Vec3 b0{r * std::cos(a0), -h, r * std::sin(a0)}, b1{r * std::cos(a1), -h, r * std::sin(a1)};
        Vec3 t0{rt * std::cos(a0), h, rt * std::sin(a0)}, t1{rt * std::cos(a1), h, rt * std::sin(a1)};
        if (topScale > 0)
            b.quad(b0, t0, t1, b1);
        else
            b.tri(b0, Vec3{0, h, 0}, b1);
        b.tri(Vec3{0, -h, 0}, b0, b1);
        if (topScale > 0) b.tri(Vec3{0, h, 0}, t1, t0);
    }
    return b.done();
}

MeshData sphere(Vec3 s, int rings, int seg) {
    Builder b;
    float r = s.x / 2;
    auto at = [&](int i, int j) {
        float th = kPi * i / rings, ph = 2 * kPi * j / seg;
        return Vec3{r * std::sin(th) * std::cos(ph), r * std::cos(th), r * std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            Vec3 a = at(i, j), c = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
            // At a pole one edge of the patch shrinks to a point, so one triangle fills it; a quad
            // would add a sliver or an empty half.
            if (i == 0)
                b.tri(a, d, c);
            else if (i == rings - 1)
                b.tri(a, e, c);
            else
                b.quad(a, e, d, c);
        }
    return b.done();
}

// A ring in the xy plane, outer diameter size.x, tube radius thickness * ring radius.
MeshData torus(Vec3 s, float thickness, int seg, int sides) {
    Builder b;
    float outer = s.x / 2;
    float tube = std::clamp(thickness, 0.01f, 0.9f) * outer;
    // The tube's centre line is pulled in so that the ring still ends at size.x / 2: size.x 2 and
    // thickness 0.12 give outer 1, tube 0.12 and R 0.88.
    float R = outer - tube;
    auto at = [&](int i, int j) {
        float u = 2 * kPi * i / seg, v = 2 * kPi * j / sides;
        float rr = R + tube * std::cos(v);
        return Vec3{rr * std::cos(u), rr * std::sin(u), tube * std::sin(v)};
    };
    for (int i = 0; i < seg; ++i)
        for (int j = 0; j < sides; ++j) b.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return b.done();
}

// One-sided: the corner order faces it to +y and no underside is built.
MeshData plane(Vec3 s) {
    Builder b;
    float x = s.x / 2, z = s.z / 2;
    b.quad({-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z});
    return b.done();
}

}  // namespace

// Must list the same names as buildPrimitive, which returns an empty mesh for others.
bool isPrimitive(const std::string& m) {
    return m == "box" || m == "wedge" || m == "cylinder" || m == "cone" || m == "sphere" || m == "torus" ||
           m == "plane";
}

bool hasDetailLevels(const std::string& m) {
    return m == "cylinder" || m == "cone" || m == "sphere" || m == "torus";
}

MeshData buildPrimitive(const std::string& mesh, const Vec3& size, float thickness, int lod) {
    // Pulls an out-of-range lod to the nearest level, which keeps the table lookups below in
    // bounds.
    lod = std::clamp(lod, 0, 2);
    // Indexed by lod. A sphere goes from 8 rings of 12 segments, 168 triangles, down to 4 rings of
    // 6, 36 triangles.
    const int round[] = {16, 10, 6}, rings[] = {8, 6, 4}, ringSeg[] = {12, 8, 6}, tubeSeg[] = {24, 16, 10},
              tubeSides[] = {8, 6, 4};
    if (mesh == "box") return box(size);
    if (mesh == "wedge") return wedge(size);
    if (mesh == "cylinder") return cylinder(size, 1, round[lod]);
    if (mesh == "cone") return cylinder(size, 0, round[lod]);
    if (mesh == "sphere") return sphere(size, rings[lod], ringSeg[lod]);
    if (mesh == "torus") return torus(size, thickness, tubeSeg[lod], tubeSides[lod]);
    if (mesh == "plane") return plane(size);
    return {};
}

}  // namespace sky
