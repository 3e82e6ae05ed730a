#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;

namespace sky {

class PhysicsWorld;
class RigidBody;
template <class C>
class ClassBuilder;

// Base of the collider shapes. A collider belongs to the nearest RigidBody on its object or
// above it (the body's compound shape); with no body above it, it is static. Switching the
// component off (or hiding its object) takes it out of the world: it touches nothing.
class Collider : public Component {
    SKY_COMPONENT(Collider)
  public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{};  // offset in the object's local (scaled) frame

    // Creation order; contact pairs and events are ordered by it, never by address.
    uint64_t serial() const { return serial_; }
    // The body this collider is part of, once the physics world has placed it (nullptr: static).
    RigidBody* attachedBody() const;

    // ---- for the physics world
    // Builds the Bullet shape at the object's (absolute) world scale; nullptr when the
    // collider's data cannot make a shape (the reason is logged).
    virtual std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale) const = 0;
    // The shape's own parameters; when they change, the shape is rebuilt.
    virtual std::array<float, 4> shapeKey() const = 0;
    // Triangle meshes only work as static ground.
    virtual bool staticOnly() const { return false; }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

  private:
    friend class PhysicsWorld;
    uint64_t serial_;
    PhysicsWorld* world_ = nullptr;  // set while the world knows this collider
};

// The fields every collider shares, for the shapes' own field tables.
template <class C>
void describeColliderFields(ClassBuilder<C>& c) {
    c.template field<bool>("isTrigger", &C::isTrigger)
        .template field<Vec3>("center", &C::center)
        .within(-kMaxWorldExtent, kMaxWorldExtent);
}

}  // namespace sky
