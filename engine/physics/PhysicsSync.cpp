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
        pending.push_back(serial);  // placed again, maybe under another owner
        return;
    }
    const Transform& t = std::as_const(c.object()).transform();
    Pose world = t.worldPose();
    if (!finite(world) || !finite(c.center)) {
        teardown(s);
        dropPairs(serial);
        pending.push_back(serial);  // left out, with a warning, until it is a number again
        return;
    }
    Vec3 scale = absolute(world.scale);
    std::array<float, 4> key = c.shapeKey();
    if (!(scale == s.scale) || key != s.key) {
        if (!std::all_of(key.begin(), key.end(), [](float v) { return std::isfinite(v); })) {
            teardown(s);
            dropPairs(serial);
            pending.push_back(serial);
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
namespace {

// A box as the overlap test reads it: centre, axes, half extents (with Bullet's margin,
// as its own box test counts them).
struct Box {
    btVector3 centre;
    btVector3 axis[3];
    btVector3 half;
};

Box boxOf(const btBoxShape& shape, const btTransform& at) {
    Box b;
    b.centre = at.getOrigin();
    const btMatrix3x3& r = at.getBasis();
    for (int i = 0; i < 3; ++i) b.axis[i] = r.getColumn(i);
    b.half = shape.getHalfExtentsWithMargin();
    return b;
}

// The largest gap between the two boxes' shadows on the separating axes of two boxes:
// above 0 they are apart, at or below 0 they overlap. A yes/no answer is all a trigger
// needs, so no contact points are made.
btScalar boxGap(const Box& a, const Box& b) {
    const btVector3 d = b.centre - a.centre;
    btScalar gap = -BT_LARGE_FLOAT;
    auto onAxis = [&](btVector3 n) {
        btScalar len2 = n.length2();
        if (len2 < btScalar(1e-10)) return;  // parallel edges: the face axes cover it
        n /= btSqrt(len2);
        btScalar ra = a.half[0] * btFabs(n.dot(a.axis[0])) + a.half[1] * btFabs(n.dot(a.axis[1])) +
                      a.half[2] * btFabs(n.dot(a.axis[2]));
        btScalar rb = b.half[0] * btFabs(n.dot(b.axis[0])) + b.half[1] * btFabs(n.dot(b.axis[1])) +
                      b.half[2] * btFabs(n.dot(b.axis[2]));
        gap = std::max(gap, btFabs(d.dot(n)) - ra - rb);
    };
    for (int i = 0; i < 3; ++i) {
        onAxis(a.axis[i]);
        onAxis(b.axis[i]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) onAxis(a.axis[i].cross(b.axis[j]));
    return gap;
}

}  // namespace

// Each body asks the trigger tree what its bounds meet. Box against box (the usual coin,
// ring and zone against a vehicle's boxes) is a yes/no overlap test; other shapes run
// Bullet's own narrowphase for the pair, kept from step to step as its broadphase keeps one.
void PhysicsWorld::Impl::updateTriggerPairs() {
    for (auto& [key, pair] : triggerPairs) pair.seen = false;
    triggerTouches.clear();
    if (triggerTree.m_root)
        for (auto& [serial, bp] : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld || b.solids.empty()) continue;
            btRigidBody* rb = b.rb.get();
            btVector3 lo, hi;
            rb->getCollisionShape()->getAabb(rb->getWorldTransform(), lo, hi);
            triggersIn(lo, hi, [&](ColliderSlot& s) {
                btCollisionObject* t = s.object.get();
                if (boxesMeet(b, s)) return;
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

// The body's boxes against a box trigger, each touching child a candidate pair. False when
// a shape is not a box: Bullet's narrowphase answers then. A pair already touching stays
// while the gap is within Bullet's contact-breaking distance (and the bounds still meet),
// as its kept contact points would.
bool PhysicsWorld::Impl::boxesMeet(BodySlot& b, ColliderSlot& trigger) {
    const btCollisionObject& t = *trigger.object;
    if (t.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btCompoundShape& compound = *b.compound;
    const int n = compound.getNumChildShapes();
    for (int i = 0; i < n; ++i)
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btTransform& bodyAt = b.rb->getWorldTransform();
    const Box tb = boxOf(*static_cast<const btBoxShape*>(t.getCollisionShape()), t.getWorldTransform());
    const btScalar keep = gContactBreakingThreshold;
    for (int i = 0; i < n; ++i) {
        auto* shape = static_cast<const btBoxShape*>(compound.getChildShape(i));
        auto* c = static_cast<Collider*>(shape->getUserPointer());
        if (!c) continue;
        const btTransform at = bodyAt * compound.getChildTransform(i);
        const btScalar gap = boxGap(boxOf(*shape, at), tb);
        if (gap > keep) continue;
        ContactPair p;
        p.trigger = true;
        p.distance = gap;  // a new pair needs an overlap, a known one stays within `keep`
        Collider* c0 = c;
        Collider* c1 = trigger.collider;
        btVector3 normal = at.getOrigin() - tb.centre;  // from the trigger towards the body's box
        if (c0->serial() > c1->serial()) {
            std::swap(c0, c1);
            normal = -normal;
        }
        p.point = fromBt((at.getOrigin() + tb.centre) * btScalar(0.5));
        p.normal = normal.length2() > 0 ? fromBt(normal.normalized()) : Vec3{0, 1, 0};
        p.a = c0->serial();
        p.b = c1->serial();
        p.ca = c0;
        p.cb = c1;
        triggerTouches.push_back(p);
    }
    return true;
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
