// Colliders and bodies coming and going, and their presence in Bullet: which body a
// collider belongs to, its shape, its Bullet object or its place in the body's compound.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RigidBody.h"

namespace sky {

using namespace bullet;

namespace {

// Wakes the sleeping dynamic bodies whose bounds meet a box. A sleeping body and a static
// (statics always sleep) get no narrowphase, so whatever appears, moves or vanishes around
// a resting body must wake it to be noticed.
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!o->isStaticOrKinematicObject() && !o->isActive()) o->activate(true);
        return true;
    }
};

template <class Slot>
void insertSorted(std::vector<Slot*>& list, Slot* s) {
    auto at = std::lower_bound(list.begin(), list.end(), s, [](auto* x, auto* y) {
        return x->collider->serial() < y->collider->serial();
    });
    list.insert(at, s);
}

// A shape larger than the world (a radius of 1e15 from a bad scene file) breaks Bullet's
// broadphase tree; it is scaled down to the bound, with a line saying so.
void keepWithinWorld(btCollisionShape& shape, const Collider& c) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btScalar extent = 0;
    for (int i = 0; i < 3; ++i) extent = std::max({extent, btFabs(lo[i]), btFabs(hi[i])});
    if (extent <= kMaxWorldExtent) return;
    char sizes[64];
    std::snprintf(sizes, sizeof sizes, "%g m; scaled down to %g m", double(extent), double(kMaxWorldExtent));
    log::warning(c.className() + " on '" + c.object().path() + "': its size reaches " + sizes);
    shape.setLocalScaling(shape.getLocalScaling() * (kMaxWorldExtent / extent));
}

bool withinWorld(const Vec3& v) {
    return std::abs(v.x) <= kMaxWorldExtent && std::abs(v.y) <= kMaxWorldExtent &&
           std::abs(v.z) <= kMaxWorldExtent;
}

}  // namespace

namespace {

// Once a process: a box dropped on a box in a world of its own, stepped and probed by a ray,
// so the first body of a level does not pay for the first run of Bullet's code (pages
// faulted in, tables made) inside a frame. The real worlds never see it.
void warmBullet() {
    static const bool done = [] {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        btBoxShape groundShape(btVector3(10, 1, 10)), boxShape(btVector3(0.5f, 0.5f, 0.5f));
        btCompoundShape compound(true, 1);
        compound.addChildShape(btTransform::getIdentity(), &boxShape);
        btCollisionObject ground;
        ground.setCollisionShape(&groundShape);
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&ground);
        btVector3 inertia(0, 0, 0);
        compound.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &compound, inertia);
        btRigidBody body(info);
        body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.4f, 0)));
        world.addRigidBody(&body);
        for (int i = 0; i < 2; ++i) world.stepSimulation(btScalar(0.02), 0, btScalar(0.02));
        btCollisionWorld::ClosestRayResultCallback ray(btVector3(0, 5, 0), btVector3(0, -5, 0));
        world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        world.removeRigidBody(&body);
        world.removeCollisionObject(&ground);
        return ray.hasHit();
    }();
    (void)done;
}

}  // namespace

PhysicsWorld::Impl::Impl(Engine& e, PhysicsWorld& owner) : engine(e), self(owner) {
    warmBullet();
    world.setGravity(btVector3(0, btScalar(-9.81), 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Statics only get their bounds updated when they move (a course has thousands).
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    dropTriggerPairs(nullptr, nullptr);
    for (auto& [serial, s] : colliders) {
        s->collider->world_ = nullptr;
        unwatch(*s);
        if (s->object && s->group != kStaticTrigger) world.removeCollisionObject(s->object.get());
    }
    for (auto& [serial, b] : bodies) {
        b->body->world_ = nullptr;
        if (b->inWorld) world.removeRigidBody(b->rb.get());
    }
}

PhysicsWorld::Impl::ColliderSlot* PhysicsWorld::Impl::slotOf(const Collider& c) {
    auto it = colliders.find(c.serial());
    return it == colliders.end() ? nullptr : it->second.get();
}

PhysicsWorld::Impl::BodySlot* PhysicsWorld::Impl::slotOf(const RigidBody& b) {
    auto it = bodies.find(b.serial());
    return it == bodies.end() ? nullptr : it->second.get();
}

bool PhysicsWorld::Impl::built(uint64_t serial) const {
    auto it = colliders.find(serial);
    return it != colliders.end() && it->second->built && !it->second->dormant;
}

ContactOwners::Owner PhysicsWorld::Impl::ownerOf(uint64_t serial) const {
    auto it = colliders.find(serial);
    BodySlot* b = it == colliders.end() ? nullptr : it->second->body;
    return b ? Owner{b->id, &b->body->object()} : Owner{};
}

// A fingerprint of the parent chain: a new parent may mean a new owner.
uint64_t PhysicsWorld::Impl::chainOf(const Object& o) {
    const Object* chain[64];
    int n = 0;
    for (const Object* x = &o; x && n < 64; x = x->parent()) chain[n++] = x;
    uint64_t h = 1469598103934665603ull;
    for (int i = n; i-- > 0;) h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(chain[i]))) * 1099511628211ull;
    return h;
}

size_t PhysicsWorld::Impl::chainDepth(const Object& o) {
    size_t depth = 0;
    for (const Object* x = &o; x; x = x->parent()) ++depth;
    return depth;
}

// A static collider hears of moves of its object and of every object above it.
void PhysicsWorld::Impl::watch(ColliderSlot& s) {
    unwatch(s);
    s.watched.reserve(chainDepth(s.collider->object()));
    for (Object* o = &s.collider->object(); o; o = o->parent()) {
        ++o->watchers_;
        s.watched.emplace_back(o);
    }
}

void PhysicsWorld::Impl::unwatch(ColliderSlot& s) {
    for (auto& h : s.watched)
        if (Object* o = h.get()) --o->watchers_;
    s.watched.clear();
}

btDbvtVolume PhysicsWorld::Impl::boundsOf(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

// Below this many leaves the balanced rebuild pairs leaves by searching every pair, which
// costs the cube of the count: at Bullet's default of 128 it took 5 ms for a level's 900
// triggers. Splitting down to a handful costs next to nothing and balances as well.
constexpr int kBottomUpLeaves = 4;

// Static triggers placed together (a scene's worth) enter the tree in a scrambled order:
// boxes inserted in file order, often along a line, would make it a chain with O(N)
// inserts; a big batch is then rebuilt balanced.
void PhysicsWorld::Impl::enterTree(std::vector<ColliderSlot*>& fresh) {
    std::vector<ColliderSlot*> batch;
    batch.swap(fresh);
    size_t n = batch.size();
    size_t stride = 1;
    if (n > 2) {
        stride = size_t(double(n) * 0.6180339887) | 1;  // coprime to n below: visits each once
        while (std::gcd(stride, n) != 1) stride += 2;
    }
    for (size_t i = 0, k = 0; i < n; ++i, k = (k + stride) % n) {
        ColliderSlot* s = batch[k];
        if (!s->freshTrigger) continue;
        s->freshTrigger = false;
        s->leaf = triggerTree.insert(boundsOf(*s->object), s);
    }
    if (n > 64) triggerTree.optimizeTopDown(kBottomUpLeaves);
}

void PhysicsWorld::Impl::wakeAround(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    WakeCallback cb;
    broadphase.aabbTest(lo, hi, cb);
}

// ---- registration

void PhysicsWorld::Impl::attach(Collider& c) {
    c.world_ = &self;
    auto& s = colliders[c.serial()];
    if (!s) {
        s = std::make_unique<ColliderSlot>();
        s->collider = &c;
    }
    pending.push_back(c.serial());
}

void PhysicsWorld::Impl::detach(Collider& c) {
    c.world_ = nullptr;
    auto it = colliders.find(c.serial());
    if (it == colliders.end()) return;
    teardown(*it->second);
    dropPairs(c.serial());
    std::erase(pending, c.serial());
    waiting.erase(c.serial());
    colliders.erase(it);
}

void PhysicsWorld::Impl::attach(RigidBody& b) {
    b.world_ = &self;
    auto& s = bodies[b.serial()];
    if (s) return;
    s = std::make_unique<BodySlot>();
    s->body = &b;
    s->id = nextBodyId++;
    // Only the colliders at and below the body's object can have it as their owner now.
    ownersChanged.emplace_back(&b.object());
}

void PhysicsWorld::Impl::detach(RigidBody& b) {
    b.world_ = nullptr;
    auto it = bodies.find(b.serial());
    if (it == bodies.end()) return;
    BodySlot& bs = *it->second;
    dropTriggerPairs(&bs, nullptr);
    if (bs.inWorld) world.removeRigidBody(bs.rb.get());
    bs.rb.reset();
    bs.compound.reset();
    // Its colliders go out with it. They look for their place again at the next step: they
    // wait while the body is only switched off (their pairs end silently, as if they were
    // switched off themselves); once it is removed, they go to the next body further up,
    // or become static, and their pairs are compared as usual: what they no longer touch
    // ends with an exit.
    for (auto* list : {&bs.solids, &bs.triggers})
        for (ColliderSlot* s : *list) {
            s->body = nullptr;
            s->childIndex = -1;
            teardown(*s);
            pending.push_back(s->collider->serial());
        }
    bodies.erase(it);
}

// ---- Bullet presence

void PhysicsWorld::Impl::teardown(ColliderSlot& s) {
    unwatch(s);
    if (s.group == kStaticTrigger) {
        dropTriggerPairs(nullptr, &s);
        if (s.leaf) triggerTree.remove(s.leaf);
        if (s.freshTrigger) std::erase(freshTriggers, &s);
        s.leaf = nullptr;
        s.freshTrigger = false;
        s.object.reset();
        s.group = 0;
    }
    if (s.object) {
        if (!s.body) wakeAround(*s.object);  // what rested on it falls
        world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (BodySlot* b = s.body) {
        s.body = nullptr;
        if (s.trigger) {
            std::erase(b->triggers, &s);
        } else {
            std::erase(b->solids, &s);
            rebuildBody(*b);  // now, so the compound never points at a freed shape
        }
    }
    s.childIndex = -1;
    s.shape.reset();
    s.built = false;
}

void PhysicsWorld::Impl::addObject(ColliderSlot& s, int group, int bodyId) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    o->setWorldTransform(toBt(s.pose));
    int flags =
        group == kBodyTrigger ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // Statics sleep, so Bullet leaves their bounds alone; a rider moves with its body every step.
    o->setActivationState(group == kBodyTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o->setUserPointer(s.collider);
    o->setUserIndex(kColliderObject);
    o->setUserIndex2(bodyId);
    s.group = group;
    if (group == kStaticTrigger) {
        s.freshTrigger = true;  // into the trigger tree at the end of this round
        freshTriggers.push_back(&s);
    } else {
        world.addCollisionObject(o.get(), group, maskFor(group));
        if (group != kBodyTrigger && sleepersNow) wakeAround(*o);
    }
    s.object = std::move(o);
}

// Sizes and poses that are not numbers never reach Bullet: the collider stays out (one
// warning) until they are numbers again.
bool PhysicsWorld::Impl::usable(ColliderSlot& s, const Pose& world) {
    Collider& c = *s.collider;
    std::array<float, 4> key = c.shapeKey();
    bool ok = finite(world) && finite(c.center) && withinWorld(world.position) && withinWorld(c.center) &&
              std::all_of(key.begin(), key.end(), [](float v) { return std::isfinite(v); });
    if (ok) {
        s.warnedBad = false;
        return true;
    }
    if (!s.warnedBad)
        log::warning(
            c.className() + " on '" + c.object().path() +
            "': its size or position is not a number, or is past the world's bound; left out until it "
            "is not");
    s.warnedBad = true;
    return false;
}

// A static collider of a scene being loaded: its shape and Bullet object made now, so the
// frame that swaps the scene in only switches it on. False when it is not one to build
// ahead (under a body, switched off or hidden, or data that is not numbers).
bool PhysicsWorld::Impl::stage(Collider& c) {
    if (colliders.count(c.serial()) || !c.enabled() || !c.object().activeInHierarchy()) return false;
    if (c.object().getInParents<RigidBody>()) return false;  // bodies are built when they come
    const Pose at = std::as_const(c.object()).transform().worldPose();
    std::array<float, 4> key = c.shapeKey();
    if (!finite(at) || !finite(c.center) ||
        !std::all_of(key.begin(), key.end(), [](float v) { return std::isfinite(v); }))
        return false;  // left to the swap, which says what is wrong
    auto slot = std::make_unique<ColliderSlot>();
    ColliderSlot& s = *slot;
    s.collider = &c;
    s.scale = absolute(at.scale);
    s.key = key;
    s.shape = c.buildShape(c.staticOnly() ? at.scale : s.scale);
    if (!s.shape) return false;
    s.shape->setUserPointer(&c);
    s.chain = chainOf(c.object());
    s.watched.reserve(chainDepth(c.object()));  // its watch, at the swap, allocates nothing
    s.trigger = c.isTrigger;
    s.pose = shapePose(at, c.center);
    s.built = s.dormant = true;
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    o->setWorldTransform(toBt(s.pose));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->setActivationState(ISLAND_SLEEPING);
    o->setUserPointer(&c);
    o->setUserIndex(kColliderObject);
    o->setUserIndex2(0);
    s.group = s.trigger ? kStaticTrigger : kStaticSolid;
    s.object = std::move(o);
    if (s.trigger) {
        s.freshTrigger = true;
        freshTriggers.push_back(&s);
    } else {
        world.addCollisionObject(s.object.get(), kStaticSolid, 0);  // pairs with nothing yet
    }
    c.world_ = &self;  // its removal takes it out again
    colliders[c.serial()] = std::move(slot);
    return true;
}

// A collider built ahead, now switched on: it keeps what was built when it is still where
// and what it was then. False when it must be placed afresh.
bool PhysicsWorld::Impl::wake(ColliderSlot& s, RigidBody* ownerBody) {
    Collider& c = *s.collider;
    s.dormant = false;
    const Pose at = std::as_const(c.object()).transform().worldPose();
    bool same = !ownerBody && s.trigger == c.isTrigger && chainOf(c.object()) == s.chain &&
                c.shapeKey() == s.key && absolute(at.scale) == s.scale &&
                shapePose(at, c.center).samePlace(s.pose);
    if (!same) {
        teardown(s);
        return false;
    }
    if (!s.trigger) {
        btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
        proxy->m_collisionFilterGroup = kStaticSolid;
        proxy->m_collisionFilterMask = maskFor(kStaticSolid);
        wokeSolids = true;
    }
    watch(s);
    return true;
}

// Finds the collider's owner and gives it its Bullet presence (or checks it still has the right one).
void PhysicsWorld::Impl::place(ColliderSlot& s) {
    Collider& c = *s.collider;
    RigidBody* ownerBody = c.object().getInParents<RigidBody>();
    if (s.dormant && wake(s, ownerBody)) {
        waiting.erase(c.serial());
        return;
    }
    BodySlot* b = ownerBody ? slotOf(*ownerBody) : nullptr;
    if (s.built && s.body == b && s.trigger == c.isTrigger && chainOf(c.object()) == s.chain) return;
    if (s.built) teardown(s);
    waiting.erase(c.serial());
    auto leaveOut = [&] {
        dropPairs(c.serial());
        waiting.insert(c.serial());
    };
    if (ownerBody && !b) {
        leaveOut();  // its body is switched off: out of the world until it is back
        return;
    }
    if (b && c.staticOnly()) {
        if (!s.warnedStatic)
            log::warning(
                c.className() + " on '" + c.object().path() +
                "' is under a RigidBody; mesh colliders only serve as static ground, so it is left out");
        s.warnedStatic = true;
        leaveOut();
        return;
    }
    const Transform& t = std::as_const(c.object()).transform();
    Pose world = t.worldPose();
    if (!usable(s, world)) {
        leaveOut();
        return;
    }
    s.chain = chainOf(c.object());
    s.scale = absolute(world.scale);
    s.key = c.shapeKey();
    s.shape = c.buildShape(c.staticOnly() ? world.scale : s.scale);
    if (!s.shape) {
        dropPairs(c.serial());
        return;
    }
    keepWithinWorld(*s.shape, c);
    s.shape->setUserPointer(&c);
    s.trigger = c.isTrigger;
    s.body = b;
    s.built = true;
    if (!b) {
        s.pose = shapePose(world, c.center);
        addObject(s, s.trigger ? kStaticTrigger : kStaticSolid, 0);
        watch(s);
    } else if (s.trigger) {
        s.pose = shapePose(world, c.center);
        addObject(s, kBodyTrigger, b->id);
        insertSorted(b->triggers, &s);
    } else {
        s.pose = shapePose(t.poseIn(&b->body->object()), c.center);
        insertSorted(b->solids, &s);
        b->needsRebuild = true;
    }
}

btVector3 PhysicsWorld::Impl::inertiaOf(BodySlot& b, btScalar mass) {
    btVector3 inertia(0, 0, 0);
    if (b.compound && b.compound->getNumChildShapes() > 0)
        b.compound->calculateLocalInertia(mass, inertia);
    else
        inertia.setValue(mass * 0.1f, mass * 0.1f, mass * 0.1f);  // a half-metre ball
    return inertia;
}

float PhysicsWorld::Impl::massOf(BodySlot& b) {
    RigidBody& c = *b.body;
    if (c.mass > 0 && std::isfinite(c.mass)) return c.mass;
    if (b.badMass != c.mass)
        log::warning("RigidBody on '" + c.object().path() + "': mass " + std::to_string(c.mass) +
                     " is not a positive number; using 1");
    b.badMass = c.mass;
    return 1.0f;
}

// Gives Bullet the component's settings. A change of kinematic flag changes the body's
// group, so the body goes out of the world and back.
void PhysicsWorld::Impl::applySettings(BodySlot& b, bool force) {
    RigidBody& c = *b.body;
    btRigidBody& rb = *b.rb;
    bool groupChange = force || c.isKinematic != b.kinematic;
    if (groupChange && b.inWorld) {
        world.removeRigidBody(&rb);
        b.inWorld = false;
    }
    if (force || c.isKinematic != b.kinematic || c.mass != b.mass) {
        if (c.isKinematic) {
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btScalar m = massOf(b);
            rb.setMassProps(m, inertiaOf(b, m));
            rb.updateInertiaTensor();
            if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
            rb.activate(true);
        }
        b.kinematic = c.isKinematic;
        b.mass = c.mass;
    }
    if (groupChange) {
        int group = b.kinematic ? kKinematic : kDynamic;
        world.addRigidBody(&rb, group, b.solids.empty() ? 0 : maskFor(group));
        b.inWorld = true;
        force = true;  // adding resets the body's gravity
    }
    if (force || c.useGravity != b.gravity) {
        int flags = rb.getFlags();
        rb.setFlags(c.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(c.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        b.gravity = c.useGravity;
        rb.activate(true);
    }
    if (force || c.drag != b.drag || c.angularDrag != b.angularDrag) {
        // Bullet damps by (1 - d)^dt; a drag of k per second is d = 1 - e^-k.
        auto damping = [&](float k) {
            if (!usable(b, !std::isnan(k), "its drag")) return btScalar(0);
            return btScalar(1 - std::exp(-std::max(k, 0.0f)));
        };
        rb.setDamping(damping(c.drag), damping(c.angularDrag));
        b.drag = c.drag;
        b.angularDrag = c.angularDrag;
    }
    if (force || c.freezeRotation != b.freeze) {
        rb.setAngularFactor(c.freezeRotation ? 0 : 1);
        b.freeze = c.freezeRotation;
    }
    if (force || c.continuousCollision != b.ccd) {
        // Swept once it moves more than half its size in a step, with a sphere inside it.
        btScalar radius = 0;
        if (c.continuousCollision && b.compound && b.compound->getNumChildShapes() > 0) {
            btVector3 centre;
            b.compound->getBoundingSphere(centre, radius);
        }
        rb.setCcdMotionThreshold(radius * btScalar(0.5));
        rb.setCcdSweptSphereRadius(radius * btScalar(0.2));
        b.ccd = c.continuousCollision;
    }
}

void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
    RigidBody& c = *b.body;
    dropTriggerPairs(&b, nullptr);  // they hold the old compound
    auto compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
        compound->addChildShape(toBt(b.solids[i]->pose), b.solids[i]->shape.get());
        b.solids[i]->childIndex = int(i);
    }
    if (b.inWorld) {
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    if (!b.rb) {
        Pose p = std::as_const(c.object()).transform().worldPose();
        if (!usable(b, finite(p), "its position or rotation")) p = Pose{};
        if (!usable(b, finite(c.velocity) && finite(c.angularVelocity), "its velocity"))
            c.velocity = c.angularVelocity = Vec3{};
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get());
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setWorldTransform(toBt(p));
        b.rb->setInterpolationWorldTransform(toBt(p));
        b.pose = p;
        b.rb->setLinearVelocity(toBt(c.velocity));
        b.rb->setAngularVelocity(toBt(c.angularVelocity));
        b.velocity = c.velocity;
        b.angular = c.angularVelocity;
    } else {
        b.rb->setCollisionShape(compound.get());
    }
    b.compound = std::move(compound);
    b.rb->setUserPointer(&c);
    b.rb->setUserIndex(kBodyObject);
    b.rb->setUserIndex2(b.id);
    applySettings(b, true);
    b.needsRebuild = false;
}

void PhysicsWorld::Impl::lookAgainBelow(Object& o) {
    for (auto& c : o.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->world_ == &self)
            pending.push_back(collider->serial());
    for (auto& k : o.children()) lookAgainBelow(*k);
}

// Places what was switched on and rebuilds the bodies whose colliders changed.
void PhysicsWorld::Impl::prepare() {
    // Only a sleeping dynamic body needs waking by what appears beside it; with none (a
    // level being placed, the bike riding) the scene's worth of statics skips the search.
    sleepersNow = std::any_of(bodies.begin(), bodies.end(), [](const auto& entry) {
        const BodySlot& b = *entry.second;
        return b.rb && b.inWorld && !b.kinematic && !b.rb->isActive();
    });
    if (!ownersChanged.empty()) {
        std::vector<Handle<Object>> roots;
        roots.swap(ownersChanged);
        for (auto& h : roots)
            if (Object* o = h.get()) lookAgainBelow(*o);
    }
    pending.insert(pending.end(), waiting.begin(), waiting.end());
    while (!pending.empty()) {
        std::vector<uint64_t> now;
        now.swap(pending);
        // In creation order, each once (listed as they are switched on: mostly in order already).
        if (!std::is_sorted(now.begin(), now.end())) std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        for (uint64_t serial : now)
            if (auto it = colliders.find(serial); it != colliders.end()) place(*it->second);
    }
    for (auto& [serial, b] : bodies)
        if (b->needsRebuild) rebuildBody(*b);
    if (!freshTriggers.empty()) enterTree(freshTriggers);
    if (wokeSolids) {
        // Bodies already in the world meet the statics just switched on at once, not only
        // once they move.
        wokeSolids = false;
        for (auto& [serial, bp] : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld || !b.rb) continue;
            btBroadphaseProxy* bodyProxy = b.rb->getBroadphaseHandle();
            btVector3 lo, hi;
            b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), lo, hi);
            struct Pairs : btBroadphaseAabbCallback {
                btOverlappingPairCache* cache;
                btBroadphaseProxy* body;
                bool process(const btBroadphaseProxy* proxy) override {
                    if (proxy != body) cache->addOverlappingPair(body, const_cast<btBroadphaseProxy*>(proxy));
                    return true;
                }
            } pairs;
            pairs.cache = world.getPairCache();
            pairs.body = bodyProxy;
            broadphase.aabbTest(lo, hi, pairs);
        }
    }
}

void PhysicsWorld::Impl::rebuildShape(ColliderSlot& s, const Vec3& scale, const std::array<float, 4>& key) {
    Collider& c = *s.collider;
    auto shape =
        c.buildShape(c.staticOnly() ? std::as_const(c.object()).transform().worldPose().scale : scale);
    s.scale = scale;
    s.key = key;
    if (!shape) {
        teardown(s);
        dropPairs(c.serial());
        return;
    }
    keepWithinWorld(*shape, c);
    shape->setUserPointer(&c);
    std::unique_ptr<btCollisionShape> old = std::move(s.shape);
    s.shape = std::move(shape);
    if (s.object && s.group == kStaticTrigger) {
        dropTriggerPairs(nullptr, &s);
        s.object->setCollisionShape(s.shape.get());
        if (s.leaf) {
            btDbvtVolume v = boundsOf(*s.object);
            triggerTree.update(s.leaf, v);
        }
    } else if (s.object) {
        world.removeCollisionObject(s.object.get());
        s.object->setCollisionShape(s.shape.get());
        world.addCollisionObject(s.object.get(), s.group, maskFor(s.group));
    } else if (s.body) {
        rebuildBody(*s.body);
    }
}  // the old shape goes only after nothing points at it

// Values that are not numbers stay out of Bullet: one warning per body, the last good
// value is kept.
bool PhysicsWorld::Impl::usable(BodySlot& b, bool ok, const char* what) {
    if (ok) return true;
    if (!b.warnedBad)
        log::warning("RigidBody on '" + b.body->object().path() + "': " + what + " is not a number; ignored");
    b.warnedBad = true;
    return false;
}

}  // namespace sky
