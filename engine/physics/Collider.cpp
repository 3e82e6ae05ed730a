/*
 * Ties a collider's life to the physics world: enabling attaches it, while disabling, removal and
 * destruction detach it.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

namespace {
uint64_t nextColliderSerial = 1;
}

SKY_DESCRIBE(Collider) {
    c.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

Collider::Collider() : serial_(nextColliderSerial++) {}

Collider::~Collider() {
    // Goes through world_ instead of engine(), so a collider the world does not know makes no
    // call.
    if (world_) world_->detach(*this);
}

RigidBody* Collider::attachedBody() const {
    return world_ ? world_->bodyOf(*this) : nullptr;
}

void Collider::onEnable() {
    engine().physics().attach(*this);
}
void Collider::onDisable() {
    engine().physics().detach(*this);
}
void Collider::onRemove() {
    engine().physics().detach(*this);
}

}  // namespace sky
