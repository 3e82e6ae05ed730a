#pragma once
#include "engine/physics/Collider.h"

namespace sky {

// A box of `size` (full edge lengths, local units) around `center`.
class BoxCollider : public Collider {
    SKY_COMPONENT(BoxCollider)
  public:
    Vec3 size{1, 1, 1};

    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override { return {size.x, size.y, size.z, 0}; }
};

}  // namespace sky
