/*
 * Exposes a rigid body's settings and velocities to reflection by name, and ties the component's
 * life to the physics world: enabling attaches it, while disabling, removal and destruction detach
 * it.
 */
#include "engine/physics/RigidBody.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

namespace {
// Goes up by one per constructed body, so serials follow creation order and start at 1.
uint64_t nextBodySerial = 1;
}

SKY_DESCRIBE(RigidBody) {
    c.field("mass", &RigidBody::mass)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("useGravity", &RigidBody::useGravity)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("freezeRotation", &RigidBody::freezeRotation)
        .field("velocity", &RigidBody::velocity)
        .field("angularVelocity", &RigidBody::angularVelocity)
        .field("continuousCollision", &RigidBody::continuousCollision);
}

RigidBody::RigidBody() : serial_(nextBodySerial++) {}

RigidBody::~RigidBody() {
    if (world_) world_->detach(*this);
}

void RigidBody::onEnable() {
    engine().physics().attach(*this);
}
void RigidBody::onDisable() {
    engine().physics().detach(*this);
}
void RigidBody::onRemove() {
    engine().physics().detach(*this);
}

}  // namespace sky
