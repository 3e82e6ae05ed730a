#pragma once
#include "engine/physics/Collider.h"

namespace sky {

// A sphere of `radius` around `center`; scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
    SKY_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;

    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {radius, 0, 0, 0}; }
};

}  // namespace sky
