// The step and the queries; the rest of the world lives in the files PhysicsImpl.h lists.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RigidBody.h"

namespace sky {

using namespace bullet;

// Order matters here. prepare() places waiting colliders so syncIn() has slots to read, Bullet
// then moves the bodies, and syncOut() copies the results back. updateTriggerPairs() runs after
// that because it tests the bodies' new transforms against the static triggers, and the events go
// out last, when both sources of pairs are complete.
void PhysicsWorld::Impl::step(double dt) {
    prepare();
    syncIn(dt);
    // Zero substeps makes Bullet advance by exactly dt in one go, with no leftover time
    // accumulated or interpolated between calls.
    world.stepSimulation(btScalar(dt), 0, btScalar(dt));
    syncOut();
    updateTriggerPairs();
    std::vector<ContactPair> candidates = std::move(triggerTouches);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly before it is
    // used again.
    triggerTouches.clear();
    // Appends the narrowphase contacts to the box overlaps already in the list, so the tracker
    // compares one combined set with the last step's.
    ContactTracker::collectManifolds(dispatcher, candidates);
    deliverAll(contacts.update(std::move(candidates), *this));
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine, *this)) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to destroy
// it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(double dt) {
    impl_->step(dt);
}

void PhysicsWorld::placeSwitchedOn() {
    impl_->prepare();
}

void PhysicsWorld::settleBuiltAhead() {
    // Straight to Bullet: nothing is placed, and a ray changes nothing in the world.
    btVector3 from(0, 1000, 0), to(0, -1000, 0);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    impl_->world.rayTest(from, to, cb);
    // The broadphase moves an object it has just taken from its tree of moving objects to
    // its tree of resting ones on its second pass after: two passes now, so the level's
    // first step does not move the last loading frame's hundreds of colliders. Colliders
    // built ahead pair with nothing, and the pairs of what is already in the world are what
    // the next step's pass finds anyway.
    for (int pass = 0; pass < 2; ++pass) impl_->broadphase.calculateOverlappingPairs(&impl_->dispatcher);
}

bool PhysicsWorld::buildAhead(Collider& c) {
    return impl_->stage(c);  // its trigger enters the tree with the frame's placements
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(toBt(g));
    for (auto& [serial, b] : impl_->bodies)
        if (b->rb) b->rb->activate(true);
}

// Only queues the object; syncMoved() rereads the static colliders at and below it during the next
// step. The queue holds handles, so an object gone by then is skipped.
void PhysicsWorld::objectMoved(Object& o) {
    impl_->moved.emplace_back(&o);
}

void PhysicsWorld::attach(Collider& c) {
    impl_->attach(c);
}
void PhysicsWorld::detach(Collider& c) {
    impl_->detach(c);
}
void PhysicsWorld::attach(RigidBody& b) {
    impl_->attach(b);
}
void PhysicsWorld::detach(RigidBody& b) {
    impl_->detach(b);
}

size_t PhysicsWorld::pairCount() const {
    return impl_->contacts.count();
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    return impl_->contacts.touching(a.serial(), b.serial());
}

RigidBody* PhysicsWorld::bodyOf(const Collider& c) const {
    auto* s = impl_->slotOf(c);
    // The first `body` is the slot, the second the component it stands for.
    return s && s->body ? s->body->body : nullptr;
}

bool PhysicsWorld::inWorld(const Collider& c) const {
    return impl_->built(c.serial());
}

void PhysicsWorld::deliver(ContactEvent event, Collider& a, Collider& b, const Vec3& point,
                           const Vec3& normal) {
    impl_->deliver(event, a, b, point, normal);
}

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers, int skipBody)
        : ClosestRayResultCallback(from, to), includeTriggers(triggers), skipBody(skipBody) {
        // All bits set on both sides, so the base filter refuses only proxies whose own group or
        // mask is 0.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (skipBody > 0 && o->getUserIndex2() == skipBody) return false;
        return includeTriggers || o->hasContactResponse();
    }
    // Bullet reports a hit only when it is nearer than the closest so far, so the child index
    // stored last belongs to the hit that is finally kept.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound, Bullet reports the child's index as the triangle index.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    bool includeTriggers;
    int skipBody;  // user index 2 of the ignored body's objects, 0: none
    int childIndex = -1;
};

// Gathers one entry per contact point, so a collider can appear several times and in no set order;
// overlapSphere() sorts and thins the list.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* p, bool triggers) : probe(p), includeTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (proxy->m_collisionFilterMask == 0) return false;  // a body with no collider
        return includeTriggers || o->hasContactResponse();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // A positive distance is a gap: a point at 0.01 is dropped, while 0 or -0.02 counts as
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand the pair over in either order, so the probe's side is looked up each
        // time and the other side's shape and index are used.
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        const btCollisionObject* o = other->getCollisionObject();
        Collider* c = nullptr;
        if (o->getUserIndex() == kBodyObject && other->getCollisionShape()->getUserPointer())
            c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());  // the compound's child
        else
            c = colliderOf(o, firstIsProbe ? i1 : i0);
        if (c) found.push_back(c);
        return 0;
    }
    const btCollisionObject* probe;
    bool includeTriggers;
    std::vector<Collider*> found;
};

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            bool includeTriggers, const RigidBody* ignore) {
    impl_->prepare();
    Vec3 dir = direction.normalized();
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative lengths.
    if (!finite(origin) || !finite(dir) || dir.length() == 0 || !(maxDistance > 0)) return std::nullopt;
    // An infinite maxDistance gets this far and is cut to a finite reach, which keeps the end
    // point a number.
    float reach = std::min(maxDistance, 1.0e6f);
    btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    Impl::BodySlot* skip = ignore ? impl_->slotOf(*ignore) : nullptr;
    RayCallback cb(from, to, includeTriggers, skip ? skip->id : 0);
    impl_->world.rayTest(from, to, cb);
    // Static triggers sit in their own tree, which the world's ray test does not cover. The same
    // callback is reused, so the nearest hit wins across both: after a world hit at fraction 0.5,
    // a trigger at 0.7 is ignored and one at 0.3 replaces it.
    if (includeTriggers && impl_->triggerTree.m_root) {
        struct Visit : btDbvt::ICollide {
            RayCallback* cb;
            btTransform from, to;
            void Process(const btDbvtNode* leaf) override {
                auto* s = static_cast<Impl::ColliderSlot*>(leaf->data);
                if (s->dormant) return;
                btCollisionObject* o = s->object.get();
                btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(),
                                                *cb);
            }
        } visit;
        visit.cb = &cb;
        visit.from = btTransform(btQuaternion::getIdentity(), from);
        visit.to = btTransform(btQuaternion::getIdentity(), to);
        // The tree finds leaves whose bounds the ray crosses; Process() then tests the real shape.
        btDbvt::rayTest(impl_->triggerTree.m_root, from, to, visit);
    }
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = colliderOf(cb.m_collisionObject, cb.childIndex);
    if (!c) return std::nullopt;
    // The fraction is relative to the clamped reach: 0.25 of a 50 unit ray gives a distance of
    // 12.5.
    return RayHit{c, &c->object(), fromBt(cb.m_hitPointWorld), fromBt(cb.m_hitNormalWorld.normalized()),
                  float(cb.m_closestHitFraction) * reach};
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, bool includeTriggers) {
    impl_->prepare();
    if (!finite(center) || !std::isfinite(radius)) return {};
    // Zero and negative radii become a tiny sphere, so the query acts as a point test.
    btSphereShape shape(std::max(radius, 0.001f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(&probe, includeTriggers);
    impl_->world.contactTest(&probe, cb);
    if (includeTriggers) {
        btVector3 lo, hi;
        shape.getAabb(probe.getWorldTransform(), lo, hi);
        // triggersIn() narrows by bounds only; the pair test decides on the actual shapes and
        // reports into the same list.
        impl_->triggersIn(
            lo, hi, [&](Impl::ColliderSlot& s) { impl_->world.contactPairTest(&probe, s.object.get(), cb); });
    }
    std::sort(cb.found.begin(), cb.found.end(),
              [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
    // unique() removes only adjacent repeats, so it depends on the sort above.
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

}  // namespace sky
