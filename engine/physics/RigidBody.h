#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class PhysicsWorld;

// A physics body. Its colliders are those on its object and below it (down to the next
// body). Dynamic bodies move their object after every fixed step; kinematic bodies follow
// their object's transform. Every field may be changed at run time: the world notices on
// the next fixed step (`velocity` written by game code replaces the simulated one).
class RigidBody final : public Component {
    SKY_COMPONENT(RigidBody)
  public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;          // linear, per second
    float angularDrag = 0.05f;  // per second
    bool freezeRotation = false;
    Vec3 velocity{};         // world units per second
    Vec3 angularVelocity{};  // radians per second, world axes
    // Sweeps the body between steps so a fast one (an aircraft) cannot pass through thin
    // walls; costs a little per step.
    bool continuousCollision = false;

    // Pushes applied on the next fixed step: a force (newtons, for one step) or an impulse.
    void addForce(const Vec3& force) { force_ += force; }
    void addImpulse(const Vec3& impulse) { impulse_ += impulse; }

    uint64_t serial() const { return serial_; }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

  private:
    friend class PhysicsWorld;
    uint64_t serial_;
    PhysicsWorld* world_ = nullptr;
    Vec3 force_{}, impulse_{};
};

}  // namespace sky
