// The per-step sync: transforms and body values in before Bullet steps, poses and
// velocities out after.
#include <algorithm>
#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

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
    Pose p = std::as_const(c.object()).transform().worldPose();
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
    const Transform& t = std::as_const(c.object()).transform();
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
    if (s.object && s.group == kStaticTrigger) {
        Pose at = shapePose(world, c.center);
        if (!(at == s.pose)) {
            s.pose = at;
            s.object->setWorldTransform(toBt(at));
            if (s.leaf) {
                btDbvtVolume v = boundsOf(*s.object);
                triggerTree.update(s.leaf, v);
            }
        }
    } else if (s.object) {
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

// The static colliders below the objects that were taken for writing since the last step.
void PhysicsWorld::Impl::syncMoved() {
    std::vector<Handle<Object>> now;
    now.swap(moved);
    for (auto& h : now)
        if (Object* o = h.get()) o->moved_ = false;
    std::vector<ColliderSlot*> statics;
    auto visit = [&](auto& self, const Object& o) -> void {
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (ColliderSlot* s = slotOf(*c); s && s->built && !s->body) statics.push_back(s);
        for (auto& k : o.children())
            if (k->watchers_) self(self, *k);
    };
    for (auto& h : now)
        if (Object* o = h.get(); o && o->watchers_) visit(visit, *o);
    // One object may sit under several that moved: each collider once, in creation order.
    std::sort(statics.begin(), statics.end(),
              [](ColliderSlot* a, ColliderSlot* b) { return a->collider->serial() < b->collider->serial(); });
    statics.erase(std::unique(statics.begin(), statics.end()), statics.end());
    for (ColliderSlot* s : statics)
        if (s->built && !s->body) syncCollider(*s);
}

void PhysicsWorld::Impl::syncIn(double dt) {
    for (auto& [serial, bp] : bodies) {
        BodySlot& b = *bp;
        if (!b.rb) continue;
        syncBody(b, dt);
        // Snapshots: a collider that changes owner leaves these lists.
        std::vector<ColliderSlot*> own = b.solids;
        own.insert(own.end(), b.triggers.begin(), b.triggers.end());
        for (ColliderSlot* s : own)
            if (s->built && s->body == &b) syncCollider(*s);
    }
    syncMoved();
    if (!pending.empty()) prepare();
}

// Each body's bounds against the static trigger tree; the pairs that meet run Bullet's
// narrowphase, whose contacts the tracker reads with the world's.
void PhysicsWorld::Impl::updateTriggerPairs() {
    for (auto& [key, pair] : triggerPairs) pair.seen = false;
    if (triggerTree.m_root)
        for (auto& [serial, bp] : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld || b.solids.empty()) continue;
            btRigidBody* rb = b.rb.get();
            btVector3 lo, hi;
            rb->getCollisionShape()->getAabb(rb->getWorldTransform(), lo, hi);
            triggersIn(lo, hi, [&](ColliderSlot& s) {
                btCollisionObject* t = s.object.get();
                btCollisionObjectWrapper w0(nullptr, rb->getCollisionShape(), rb, rb->getWorldTransform(), -1,
                                            -1);
                btCollisionObjectWrapper w1(nullptr, t->getCollisionShape(), t, t->getWorldTransform(), -1,
                                            -1);
                TriggerPair& pair = triggerPairs[{b.id, s.collider->serial()}];
                if (!pair.algorithm)
                    pair.algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
                pair.seen = true;
                if (!pair.algorithm) return;
                btManifoldResult result(&w0, &w1);
                pair.algorithm->processCollision(&w0, &w1, world.getDispatchInfo(), &result);
            });
        }
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (btCollisionAlgorithm* a = it->second.algorithm) {
            a->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(a);
        }
        it = triggerPairs.erase(it);
    }
}

// Before a body's shape or a trigger changes or goes: the narrowphase of its pairs holds
// on to both (nullptr: any).
void PhysicsWorld::Impl::dropTriggerPairs(const BodySlot* body, const ColliderSlot* trigger) {
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        bool match = (!body || it->first.body == body->id) &&
                     (!trigger || it->first.trigger == trigger->collider->serial());
        if (!match) {
            ++it;
            continue;
        }
        if (btCollisionAlgorithm* a = it->second.algorithm) {
            a->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(a);
        }
        it = triggerPairs.erase(it);
    }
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
        b.pose = std::as_const(c.object()).transform().worldPose();
        c.velocity = b.velocity = fromBt(b.rb->getLinearVelocity());
        c.angularVelocity = b.angular = fromBt(b.rb->getAngularVelocity());
    }
}

}  // namespace sky
