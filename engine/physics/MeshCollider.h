#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace sky {

// Static ground from a triangle list: `vertices` in local units, `indices` three per
// triangle. Only static: under a RigidBody it is left out of the world (with a warning).
// The mesh is read when the collider enters the world; a scale change rebuilds it.
class MeshCollider : public Collider {
    SKY_COMPONENT(MeshCollider)
  public:
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;

    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const override;
    std::array<float, 4> shapeKey() const override {
        return {float(vertices.size()), float(indices.size()), 0, 0};
    }
    bool staticOnly() const override { return true; }
};

}  // namespace sky
