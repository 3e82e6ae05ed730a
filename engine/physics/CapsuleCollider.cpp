/*
 * Turns a radius, a whole height and an axis into one of Bullet's three capsule shapes, with the
 * object's scale worked into the numbers.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(CapsuleCollider) {
    describeColliderFields(c);
    c.field("radius", &CapsuleCollider::radius)
        .within(0, kMaxWorldExtent)
        .field("height", &CapsuleCollider::height)
        .within(0, kMaxWorldExtent)
        .field("axis", &CapsuleCollider::axis);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vec3& scale) const {
    int a = axis;
    if (a < 0 || a > 2) {
        log::warning("CapsuleCollider on '" + object().path() + "': axis " + std::to_string(axis) +
                     " is not 0, 1 or 2; using the y axis");
        a = 1;
    }
    float s[3] = {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    // A capsule stays round, so the larger of the two cross scales sets the radius. With the
    // default fields and scale (1, 3, 2), across is 2, r is 1 and between is 2 * 3 - 2 = 4. A
    // height under two radii gives 0, which leaves a sphere.
    float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    float r = std::max(std::abs(radius) * across, 0.001f);
    // Bullet's height is the distance between the cap centres.
    float between = std::max(std::abs(height) * s[a] - 2 * r, 0.0f);
    if (a == 0) return std::make_unique<btCapsuleShapeX>(r, between);
    if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, between);
    return std::make_unique<btCapsuleShape>(r, between);
}

}  // namespace sky
