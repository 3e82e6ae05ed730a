// The per-step sync: transforms and body values in before Bullet steps, poses and
// velocities out after.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RigidBody.h"

namespace sky {

using namespace bullet;

// Transforms in: statics and kinematics follow their objects; a dynamic body moved by
// hand (its pose is not the one written last) is put where it was moved. A kinematic
// body's velocity comes from its motion between steps, unless the move is a teleport
// (faster than kTeleportSpeed or kTeleportSpin): then it arrives at rest.
void PhysicsWorld::Impl::syncBody(BodySlot& b, double dt) {
    RigidBody& c = *b.body;
    applySettings(b, false);
    Pose p = c.object().transform().worldPose();
    if (!p.samePlace(b.pose) && usable(b, finite(p), "its position or rotation")) {
        btTransform t = toBt(p);
        bool teleport = !b.kinematic;
        if (b.kinematic && dt > 0) {
            float jump = (p.position - b.pose.position).length();
            float turn = float(toBt(b.pose.rotation).angleShortestPath(t.getRotation()));
            teleport = jump > kTeleportSpeed * dt || turn > kTeleportSpin * dt;
        }
        b.rb->setWorldTransform(t);
        if (teleport) {
            b.rb->setInterpolationWorldTransform(t);
            b.rb->activate(true);
        }
        if (teleport && b.kinematic) {
            b.rb->setLinearVelocity(btVector3(0, 0, 0));
            b.rb->setAngularVelocity(btVector3(0, 0, 0));
            b.rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            b.rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
        b.pose = p;
    }
    if (!finite(c.velocity) || !finite(c.angularVelocity)) {
        usable(b, false, "its velocity");
        c.velocity = b.velocity;
        c.angularVelocity = b.angular;
    }
    if (!finite(c.force_) || !finite(c.impulse_)) {
        usable(b, false, "a force or impulse");
        c.force_ = c.impulse_ = Vec3{};
    }
    if (!b.kinematic) {
        if (!(c.velocity == b.velocity)) {
            b.rb->setLinearVelocity(toBt(c.velocity));
            b.rb->activate(true);
            b.velocity = c.velocity;
        }
        if (!(c.angularVelocity == b.angular)) {
            b.rb->setAngularVelocity(toBt(c.angularVelocity));
            b.rb->activate(true);
            b.angular = c.angularVelocity;
        }
        if (!(c.force_ == Vec3{})) {
            b.rb->applyCentralForce(toBt(c.force_));
            b.rb->activate(true);
        }
        if (!(c.impulse_ == Vec3{})) {
            b.rb->applyCentralImpulse(toBt(c.impulse_));
            b.rb->activate(true);
        }
    }
    c.force_ = c.impulse_ = Vec3{};
}

// A collider's pose, scale, shape and trigger flag against what Bullet has.
void PhysicsWorld::Impl::syncCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    uint64_t serial = c.serial();
    if (chainOf(c.object()) != s.chain || c.isTrigger != s.trigger) {
        pending.insert(serial);  // placed again, maybe under another owner
        return;
    }
    const Transform& t = c.object().transform();
    Pose world = t.worldPose();
    if (!finite(world) || !finite(c.center)) {
        teardown(s);
        dropPairs(serial);
        pending.insert(serial);  // left out, with a warning, until it is a number again
        return;
    }
    Vec3 scale = absolute(world.scale);
    std::array<float, 4> key = c.shapeKey();
    if (!(scale == s.scale) || key != s.key) {
        if (!std::all_of(key.begin(), key.end(), [](float v) { return std::isfinite(v); })) {
            teardown(s);
            dropPairs(serial);
            pending.insert(serial);
            return;
        }
        rebuildShape(s, scale, key);
        if (!s.built) return;
    }
    if (s.object) {
        Pose at = shapePose(world, c.center);
        if (!(at == s.pose)) {
            s.pose = at;
            if (!s.body) wakeAround(*s.object);  // where it was
            s.object->setWorldTransform(toBt(at));
            if (!s.body) {
                this->world.updateSingleAabb(s.object.get());
                wakeAround(*s.object);  // and where it is now
            }
        }
    } else if (s.body) {
        Pose at = shapePose(t.poseIn(&s.body->body->object()), c.center);
        if (!(at == s.pose)) {
            s.pose = at;
            s.body->compound->updateChildTransform(s.childIndex, toBt(at), true);
            s.body->rb->activate(true);
        }
    }
}

void PhysicsWorld::Impl::syncIn(double dt) {
    for (auto& [serial, bp] : bodies)
        if (bp->rb) syncBody(*bp, dt);
    for (ColliderSlot* s : dense)
        if (s->built) syncCollider(*s);
    if (!pending.empty()) prepare();
}

// Dynamic bodies write their pose and velocity back; kinematic ones report the
// velocity their motion gave them.
void PhysicsWorld::Impl::syncOut() {
    for (auto& [serial, bp] : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& c = *b.body;
        if (b.kinematic) {
            c.velocity = b.velocity = fromBt(b.rb->getLinearVelocity());
            c.angularVelocity = b.angular = fromBt(b.rb->getAngularVelocity());
            continue;
        }
        if (!b.rb->isActive()) continue;
        const btTransform& t = b.rb->getWorldTransform();
        c.transform().setPosition(fromBt(t.getOrigin()));
        c.transform().setRotation(fromBt(t.getRotation()));
        b.pose = c.object().transform().worldPose();
        c.velocity = b.velocity = fromBt(b.rb->getLinearVelocity());
        c.angularVelocity = b.angular = fromBt(b.rb->getAngularVelocity());
    }
}

}  // namespace sky
