/*
 * Works out what one camera draws in a frame. collectView sets up the matrices and frustum, has
 * fitShadow place the sun's box if shadows are on, then walks the shown objects of the active
 * scene and the kept ones, putting their meshes into the view lists, the caster list, both or
 * neither. Opaque items are then ordered and packed into groups, and transparent ones sorted.
 * fitShadow has to run before the walk, because the caster test reads the texel size it stores.
 */
#include "engine/render/RenderView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace sky {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.f;
// Sheets wider than this are drawn after everything standing on them, which hides most
// of their pixels behind what was drawn first.
constexpr float kGroundRadius = 40;
// How far toward the sun casters are looked for beyond the shadow box.
constexpr float kCasterReach = 300;

// The offset is applied first, in the object's own space, so it turns and scales with the object:
// an offset of 1 along y under a scale of 2 moves the mesh 2 units along the object's y axis. The
// renderer's size takes no part here.
Mat4 objectMatrix(const Pose& world, const MeshRenderer& mr) {
    return Mat4::translate(world.position) * Mat4::rotate(world.rotation) * Mat4::scale(world.scale) *
           Mat4::translate(mr.offset);
}

// Determinant of the upper-left 3x3 part. It is negative when an odd number of axes are flipped:
// scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1.
float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Items with equal keys end up in one group. Mirrored ones stay apart because a flip reverses the
// triangles' winding, and with it which faces are culled.
struct GroupKey {
    const void* mesh;
    Surface surface;
    bool mirrored;
    bool operator==(const GroupKey& o) const = default;
};
struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
        return std::hash<const void*>()(k.mesh) ^ (size_t(k.surface) << 1) ^ (size_t(k.mirrored) << 3);
    }
};

// Depth-first over shown objects only: a hidden object hides everything below it.
template <class F>
void forEachShown(Object& o, F& f) {
    if (!o.activeSelf()) return;
    f(o);
    for (size_t i = 0; i < o.childCount(); ++i) forEachShown(*o.child(i), f);
}

}  // namespace

// Each plane is the matrix's w row plus or minus its x, y or z row, which is the condition that a
// clip coordinate lies within -w..w. The planes face inward. Dividing by the normal's length turns
// the plane equation into a distance in world units, which meetsSphere needs to compare with a
// radius.
Frustum Frustum::fromViewProj(const Mat4& m) {
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = (i % 2) ? -1.f : 1.f;
        float p[4];
        for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(row, c);
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len <= 0) len = 1;
        for (int c = 0; c < 4; ++c) f.planes[i][c] = p[c] / len;
    }
    return f;
}

// Rejects a sphere only when it lies wholly behind one plane. One just outside a corner can still
// pass, which costs a draw but never drops a visible object.
bool Frustum::meetsSphere(const Vec3& c, float r) const {
    for (const auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
}

int levelOfDetail(float radius, float distance, float fieldOfView, float screenHeight) {
    if (distance <= radius) return 0;
    // The radius in pixels on screen. With a 90 degree view 1080 pixels high, a radius of 1 covers
    // 54 pixels at distance 10 (level 0), 27 at 20 (level 1) and 10.8 at 50 (level 2).
    float pixels = radius / (distance * std::tan(fieldOfView * 0.5f * kDegToRad)) * screenHeight * 0.5f;
    if (pixels > 48) return 0;
    return pixels > 12 ? 1 : 2;
}

// A named surface wins, and an unknown name counts as plain. For "auto" the extents are the mesh's
// own, before the object's scale. Colour (0.3, 0.6, 0.2) on a wide sheet reads as grass, (0.2,
// 0.2, 0.22) as asphalt, and the default light grey as plain.
Surface surfaceOf(const MeshRenderer& mr, const MeshInfo& mesh) {
    if (mr.surface == "grass") return Surface::Grass;
    if (mr.surface == "asphalt") return Surface::Asphalt;
    if (mr.surface != "auto") return Surface::Plain;
    Vec3 e = mesh.boundsMax - mesh.boundsMin;
    float across = std::min(e.x, e.z);
    if (across < 4 || e.y > 0.1f) return Surface::Plain;
    const Color& c = mr.color;
    if (c.g > c.r * 1.2f && c.g > c.b * 1.2f) return Surface::Grass;
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo < 0.06f && hi < 0.4f) return Surface::Asphalt;
    return Surface::Plain;
}

// Fits the box around a sphere, not the slice itself, so that its size stays the same when the
// camera turns.
void fitShadow(RenderView& view, const ViewParams& p, Vec3& centre, float& radius) {
    Vec3 fwd = p.rotation.rotate(Vec3::forward()), up = p.rotation.rotate(Vec3::up());
    Vec3 right = Vec3::cross(up, fwd);
    float ty = std::tan(p.fieldOfView * 0.5f * kDegToRad), tx = ty * p.aspect;
    float d = std::min(p.shadowDistance, p.farClip);
    // The bounding sphere of the slice from the near clip to d.
    Vec3 corners[8];
    int k = 0;
    for (float z : {p.nearClip, d})
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f})
                corners[k++] = p.eye + fwd * z + right * (sx * tx * z) + up * (sy * ty * z);
    centre = {0, 0, 0};
    for (const Vec3& c : corners) centre += c * 0.125f;
    radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, (c - centre).length());
    // Whole texels keep the map steady; a radius in whole metres keeps the texel steady.
    radius = std::ceil(radius);
    Vec3 sun = p.sunDir.length() > 1e-6f ? p.sunDir.normalized() : Vec3{0, -1, 0};
    // The up vector must not be parallel to the sun's direction, so a nearly vertical sun uses the
    // z axis instead.
    Quat lr = Quat::lookRotation(sun, std::fabs(sun.y) > 0.95f ? Vec3{0, 0, 1} : Vec3::up());
    // The light view sits at the origin and depends on the sun alone, so the texel grid used below
    // stays fixed in the world while the camera moves.
    Mat4 lightView = Mat4::view({0, 0, 0}, lr);
    Vec3 c = lightView.point(centre);
    float texel = 2 * radius / float(std::max(p.shadowMapSize, 1));
    // Snapping moves the box in whole texels, so shadow edges don't crawl as the camera moves. A
    // radius of 64 on a 2048 map gives texels of 0.0625.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    float along = -c.z;
    // Depth along the light is -z. The near side is pushed toward the sun by kCasterReach, so that
    // tall or distant objects outside the sphere can still throw shadows into it.
    view.lightViewProj = Mat4::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                     along - radius - kCasterReach, along + radius) *
                         lightView;
    view.shadowTexelWorld = texel;
}

void collectView(Engine& engine, const ViewParams& p, const MeshResolver& meshes, RenderView& out) {
    out.opaque.clear();
    out.groups.clear();
    out.transparent.clear();
    out.casters.clear();
    out.considered = out.culled = 0;
    // Keeps the far plane beyond the near one, since equal planes would leave the projection
    // without a depth range.
    float farClip = std::max(p.farClip, p.nearClip + 0.01f);
    out.view = Mat4::view(p.eye, p.rotation);
    out.proj = Mat4::perspective(std::clamp(p.fieldOfView, 1.f, 179.f), p.aspect, std::max(p.nearClip, 0.01f),
                                 farClip);
    out.viewProj = out.proj * out.view;
    out.frustum = Frustum::fromViewProj(out.viewProj);
    // Multiplied by radius / distance, this gives an object's radius in pixels, which is compared
    // with minPixels below.
    float pixelScale =
        p.screenHeight * 0.5f / std::tan(std::clamp(p.fieldOfView, 1.f, 179.f) * 0.5f * kDegToRad);

    bool shadows = p.shadowDistance > 0;
    Vec3 shadowCentre;
    float shadowRadius = 0;
    Mat4 lightView;
    float shadowAlongLo = 0, shadowAlongHi = 0;
    Vec3 shadowLs;
    if (shadows) {
        fitShadow(out, p, shadowCentre, shadowRadius);
        Vec3 sun = p.sunDir.length() > 1e-6f ? p.sunDir.normalized() : Vec3{0, -1, 0};
        // Has to match the sun fallback and up vector in fitShadow; otherwise casters would be
        // tested against a box turned differently from the one drawn.
        lightView = Mat4::view(
            {0, 0, 0}, Quat::lookRotation(sun, std::fabs(sun.y) > 0.95f ? Vec3{0, 0, 1} : Vec3::up()));
        shadowLs = lightView.point(shadowCentre);
        shadowAlongLo = -shadowLs.z - shadowRadius - kCasterReach;
        shadowAlongHi = -shadowLs.z + shadowRadius;
    }
    out.shadowCentre = shadowCentre;
    out.shadowRadius = shadowRadius;

    auto visit = [&](Object& o) {
        auto* mr = o.get<MeshRenderer>();
        if (!mr || !mr->enabled()) return;
        // Bounds come from the finest mesh, so culling and the choice of level don't shift when a
        // coarser form is drawn.
        MeshInfo info = meshes(*mr, 0);
        if (!info.id) return;
        ++out.considered;
        const Pose world = std::as_const(o).transform().worldPose();
        ViewItem it;
        it.model = objectMatrix(world, *mr);
        it.color = mr->color;
        it.mesh = info.id;
        Vec3 lc = (info.boundsMin + info.boundsMax) * 0.5f;
        it.halfExtent = (info.boundsMax - info.boundsMin) * 0.5f;
        it.centre = it.model.point(lc);
        const Vec3& sc = world.scale;
        // The largest absolute axis scale keeps the sphere around the mesh under uneven or
        // negative scaling: half extents (1, 2, 2) have length 3, and scale (1, -2, 1) makes the
        // radius 6.
        it.radius = it.halfExtent.length() * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
        it.distance = (it.centre - p.eye).length();
        it.surface = surfaceOf(*mr, info);
        Vec3 e = info.boundsMax - info.boundsMin;
        // Flat sheets cast no shadow. A 20 by 0.2 by 20 slab is flat, but one 0.6 high is not,
        // whatever its width.
        it.flat = e.y < 0.1f * std::min(e.x, e.z) && e.y < 0.5f;
        it.mirrored = determinant3(it.model) < 0;

        // The far limit is measured from the eye, not along the view direction. An object whose
        // sphere holds the eye skips the size test, which also keeps a zero distance out of the
        // division.
        bool seen = it.distance - it.radius <= farClip && out.frustum.meetsSphere(it.centre, it.radius) &&
                    (it.distance <= it.radius || it.radius * pixelScale / it.distance >= p.minPixels);
        bool casts = false;
        // Objects less than half opaque or smaller than a shadow texel are left out. The rest must
        // overlap the shadow box, whose depth range reaches toward the sun.
        if (shadows && !it.flat && it.color.a >= 0.5f && it.radius >= out.shadowTexelWorld) {
            Vec3 l = lightView.point(it.centre);
            float reach = shadowRadius + it.radius;
            casts = std::fabs(l.x - shadowLs.x) <= reach && std::fabs(l.y - shadowLs.y) <= reach &&
                    -l.z >= shadowAlongLo - it.radius && -l.z <= shadowAlongHi + it.radius;
        }
        if (!seen && !casts) {
            ++out.culled;
            return;
        }
        // The coarser mesh is fetched only for items that survived culling, and before the caster
        // list is filled, so an object and its shadow use the same level.
        int lod = levelOfDetail(it.radius, it.distance, p.fieldOfView, p.screenHeight);
        if (lod > 0) {
            MeshInfo coarse = meshes(*mr, lod);
            if (coarse.id) {
                it.mesh = coarse.id;
                it.lod = uint8_t(lod);
            }
        }
        if (casts) out.casters.push_back(it);
        // An object out of view can still cast into it. It counts as culled all the same, so
        // considered equals opaque plus transparent plus culled.
        if (!seen) {
            ++out.culled;
            return;
        }
        if (it.color.a < 0.999f)
            out.transparent.push_back(it);
        else
            out.opaque.push_back(it);
    };
    for (Scene* s : {&engine.scene(), &engine.keptObjects()})
        for (auto& r : s->roots()) forEachShown(*r, visit);

    // Near to far, sheets last; then each mesh's items together, the groups in the order
    // of their nearest item.
    auto key = [](const ViewItem& i) {
        // The test uses the bounding radius: a thin 60 by 60 sheet has about 42 and goes last, a
        // 50 by 50 one has about 35 and sorts normally.
        return i.flat && i.radius > kGroundRadius ? 1e9f + i.distance : i.distance;
    };
    // Near items first let the depth test reject hidden pixels behind them. A stable sort keeps
    // ties in walking order, so equal distances don't swap between frames.
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [&](const ViewItem& a, const ViewItem& b) { return key(a) < key(b); });
    std::unordered_map<GroupKey, uint32_t, GroupKeyHash> index;
    std::vector<std::vector<uint32_t>> members;
    // Walking the sorted list opens a group at its nearest item. Meshes A, B, A, C become A, A, B,
    // C with groups (0, 2), (2, 1) and (3, 1), so a far A is drawn before a nearer B.
    for (uint32_t i = 0; i < out.opaque.size(); ++i) {
        const ViewItem& it = out.opaque[i];
        auto [pos, fresh] =
            index.try_emplace(GroupKey{it.mesh, it.surface, it.mirrored}, uint32_t(members.size()));
        if (fresh) members.emplace_back();
        members[pos->second].push_back(i);
    }
    std::vector<ViewItem> ordered;
    ordered.reserve(out.opaque.size());
    for (const auto& m : members) {
        out.groups.push_back({uint32_t(ordered.size()), uint32_t(m.size())});
        for (uint32_t i : m) ordered.push_back(out.opaque[i]);
    }
    out.opaque = std::move(ordered);
    // Blending needs far items drawn before near ones, so these are not grouped by mesh.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const ViewItem& a, const ViewItem& b) { return a.distance > b.distance; });
}

}  // namespace sky
