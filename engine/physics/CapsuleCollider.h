#pragma once
#include "engine/physics/Collider.h"

namespace sky {

// A capsule along `axis` (0 x, 1 y, 2 z); `height` is the whole length, caps included.
class CapsuleCollider : public Collider {
    SKY_COMPONENT(CapsuleCollider)
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {radius, height, float(axis), 0}; }
};

}  // namespace sky
