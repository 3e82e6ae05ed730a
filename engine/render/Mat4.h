/*
 * Builds and combines the transforms that take points from model space to clip space. Each builder
 * starts from the identity and sets only the entries it needs. Vectors are columns, so in a
 * product the right-hand matrix acts first: projection * view * model. The projections expect view
 * space as view() makes it, looking along -z.
 */
#pragma once
// Column-major 4x4 matrices for the renderer (OpenGL layout).
#include <cmath>

#include "engine/core/Math.h"

namespace sky {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    // Translation sits in column 3: at(0, 3) is m[12].
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vec3 point(const Vec3& p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        // The divide matters only for projective matrices. With w = 0 there is no finite point, so
        // the undivided values are returned.
        if (w != 0 && w != 1) return {x / w, y / w, z / w};
        return {x, y, z};
    }

    static Mat4 translate(const Vec3& t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scale(const Vec3& s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotate(const Quat& q) {
        Mat4 r;
        // The columns of a rotation matrix are the rotated axes, so rotating the three unit
        // vectors yields it.
        Vec3 x = q.rotate({1, 0, 0}), y = q.rotate({0, 1, 0}), z = q.rotate({0, 0, 1});
        r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
        r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
        r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
        return r;
    }
    // The world is left-handed (x right when looking along +z with y up); GL's view space
    // is right-handed, so the camera's right maps to +x and its forward to -z.
    static Mat4 view(const Vec3& eye, const Quat& rot) {
        Vec3 f = rot.rotate({0, 0, 1}), u = rot.rotate({0, 1, 0});
        Vec3 r = Vec3::cross(u, f);
        Mat4 v;
        v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z;
        v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z;
        v.at(2, 0) = -f.x, v.at(2, 1) = -f.y, v.at(2, 2) = -f.z;
        // Moves the eye to the origin, measured along the camera's own axes.
        v.at(0, 3) = -Vec3::dot(r, eye);
        v.at(1, 3) = -Vec3::dot(u, eye);
        v.at(2, 3) = Vec3::dot(f, eye);
        return v;
    }
    static Mat4 perspective(float fovYDeg, float aspect, float n, float f) {
        // Dividing by 360 halves the angle while converting it to radians: 90 degrees gives
        // tan(45°) and t = 1.
        float t = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
        Mat4 p;
        p.at(0, 0) = t / aspect;
        p.at(1, 1) = t;
        // Maps depth -n to -1 and -f to 1 after the divide by w. With n = 1 and f = 3 the entries
        // are -2 and -3: z = -3 gives 3, and w = 3 makes it 1.
        p.at(2, 2) = (f + n) / (n - f);
        p.at(2, 3) = 2 * f * n / (n - f);
        // Sets w to -z, the distance ahead of the camera, so farther things shrink.
        p.at(3, 2) = -1;
        p.at(3, 3) = 0;
        return p;
    }
    // Maps the box to -1..1 on each axis and leaves w at 1. With l = 0 and r = 10, x = 10 becomes
    // 0.2 * 10 - 1 = 1. Opposite sides must differ, or the divisions are by zero.
    static Mat4 ortho(float l, float r, float b, float t, float n, float f) {
        Mat4 o;
        o.at(0, 0) = 2 / (r - l);
        o.at(1, 1) = 2 / (t - b);
        o.at(2, 2) = -2 / (f - n);
        o.at(0, 3) = -(r + l) / (r - l);
        o.at(1, 3) = -(t + b) / (t - b);
        o.at(2, 3) = -(f + n) / (f - n);
        return o;
    }
};

}  // namespace sky
