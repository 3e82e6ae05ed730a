/*
 * Turns a unit quaternion back into Euler angles in degrees, and builds one from a forward
 * direction and an up hint. Both follow the +z forward, +y up convention of the header.
 */
#include "engine/core/Math.h"

namespace sky {

Vec3 Quat::toEuler() const {
    // Inverse of euler(): yaw (y), pitch (x), roll (z), in degrees.
    constexpr float k = 180.0f / 3.14159265358979f;
    float sinp = 2.0f * (w * x - y * z);
    // Rounding can carry the sine just past 1, where asin would return NaN.
    sinp = std::clamp(sinp, -1.0f, 1.0f);
    float pitch = std::asin(sinp);
    float yaw = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float roll = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    return {pitch * k, yaw * k, roll * k};
}

Quat Quat::lookRotation(const Vec3& dir, const Vec3& up) {
    Vec3 f = dir.normalized();
    if (f.length() < 1e-6f) return {};
    Vec3 r = Vec3::cross(up, f);
    // For dir (0,1,0) this gives r = (-1,0,0) and then u = (0,0,1).
    if (r.length() < 1e-6f) r = Vec3::cross({0, 0, 1}, f);  // looking straight up or down
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Rotation matrix columns r, u, f -> quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a root taken from a large term, so s stays well away from zero.
    // Facing (0,0,-1) gives tr = -1 and m11 = 1, so the third branch yields s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

}  // namespace sky
