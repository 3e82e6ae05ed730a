#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

namespace sky {

namespace {

// Broadphase groups. Who may pair with whom is settled here, before any narrowphase work:
// statics never meet statics, triggers never meet triggers, kinematic solids only meet
// dynamic bodies and triggers.
constexpr int kStaticSolid = 1 << 0;
constexpr int kStaticTrigger = 1 << 1;
constexpr int kDynamic = 1 << 2;
constexpr int kKinematic = 1 << 3;
constexpr int kBodyTrigger = 1 << 4;  // a trigger collider riding on a body

int maskFor(int group) {
    switch (group) {
        case kStaticSolid:
            return kDynamic | kBodyTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic;
        case kDynamic:
            return kStaticSolid | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
        case kKinematic:
            return kStaticTrigger | kDynamic | kBodyTrigger;
        case kBodyTrigger:
            return kStaticSolid | kDynamic | kKinematic;
        default:
            return 0;
    }
}

// What a Bullet object's user pointer holds, told by its user index.
constexpr int kColliderObject = 1;  // user pointer: its Collider
constexpr int kBodyObject = 2;  // user pointer: its RigidBody; the compound's child shapes point at Colliders

// A new pair must (nearly) touch; a known pair stays while Bullet keeps contact points for
// it, so a body resting on the floor does not enter again and again.
constexpr btScalar kEnterDistance = 0.001f;

btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
btQuaternion toBt(const Quat& q) {
    btQuaternion r(q.x, q.y, q.z, q.w);
    return r.length2() > btScalar(1e-12) ? r.normalized() : btQuaternion::getIdentity();
}
Quat fromBt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}
Vec3 absolute(const Vec3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A kinematic body moved faster than this between two steps was put there by hand (a
// respawn, the driver's teleport): it arrives without the velocity the jump would imply.
constexpr float kTeleportSpeed = 200.0f;  // m/s, well above anything that drives
constexpr float kTeleportSpin = 50.0f;    // rad/s

struct Pose {
    Vec3 pos{};
    Quat rot{};
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
    bool samePlace(const Pose& o) const { return pos == o.pos && rot == o.rot; }
    bool finite() const { return sky::finite(pos) && sky::finite(rot) && sky::finite(scale); }
};

btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rot), toBt(p.pos));
}

// Where a collider's shape sits, given its object's pose.
Pose shapePose(const Pose& object, const Vec3& center) {
    return {object.pos + object.rot.rotate(Vec3::scale(object.scale, center)), object.rot, object.scale};
}

struct Poses {
    Pose world;
    Pose rel;  // in the unscaled frame of `top` (the body's object); world when there is none
    uint64_t chain = 0;
};

// A pair is two colliders under their owners: a collider that moves to another body (or
// becomes static) leaves its pairs under the old owner and enters under the new one.
struct Pair {
    uint64_t a = 0, b = 0;       // collider serials, a < b
    int ownerA = 0, ownerB = 0;  // body ids, 0: static
    Handle<Collider> ca, cb;
    Handle<Object> ba, bb;  // the owners' objects, which hear the events too
    bool trigger = false;
    btScalar distance = 0;
    Vec3 point{};
    Vec3 normal{};  // from b towards a

    bool operator<(const Pair& o) const {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return ownerA != o.ownerA ? ownerA < o.ownerA : ownerB < o.ownerB;
    }
};

struct Event {
    ContactEvent kind;
    Handle<Collider> a, b;
    Handle<Object> ba, bb;
    Vec3 point, normal;
};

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

Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    int n = compound->getNumChildShapes();
    if (n == 0) return nullptr;
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Colliders of one body never pair; the rest is the group table.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        int b0 = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
        int b1 = static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
        return b0 <= 0 || b0 != b1;
    }
};

const char* hookName(ContactEvent e) {
    switch (e) {
        case ContactEvent::TriggerEnter:
            return "onTriggerEnter";
        case ContactEvent::TriggerExit:
            return "onTriggerExit";
        case ContactEvent::CollisionEnter:
            return "onCollisionEnter";
    }
    return "contact";
}

}  // namespace

struct PhysicsWorld::Impl {
    struct BodySlot;

    struct ColliderSlot {
        Collider* collider = nullptr;
        BodySlot* body = nullptr;  // owner while built under a body
        bool built = false;        // has its Bullet presence
        bool trigger = false;      // as built
        bool warnedStatic = false;
        bool warnedBad = false;  // a size or pose that is not a number
        int group = 0;
        int childIndex = -1;
        size_t denseIndex = 0;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // static colliders and triggers riding on a body
        Pose pose;            // shape pose given to Bullet (world, or in the body's frame)
        Vec3 scale{1, 1, 1};  // the shape was built at this scale
        std::array<float, 4> key{};
        uint64_t chain = 0;  // parent chain when built: a new parent may mean a new owner
    };

    struct BodySlot {
        RigidBody* body = nullptr;
        int id = 0;  // user index 2 of its Bullet objects
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rb;
        std::vector<ColliderSlot*> solids;  // the compound's children, in creation order
        std::vector<ColliderSlot*> triggers;
        bool needsRebuild = true;
        bool inWorld = false;
        // as given to Bullet
        bool kinematic = false, gravity = true, freeze = false;
        float mass = 1, drag = 0, angularDrag = 0;
        float badMass = 1;       // the last non-positive mass warned about
        bool warnedBad = false;  // a pose, velocity, push or drag that is not a number
        Pose pose;
        Vec3 velocity{}, angular{};
    };

    explicit Impl(Engine& e) : engine(e) {
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Statics only get their bounds updated when they move (a course has thousands).
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& [serial, s] : colliders) {
            s->collider->world_ = nullptr;
            if (s->object) world.removeCollisionObject(s->object.get());
        }
        for (auto& [serial, b] : bodies) {
            b->body->world_ = nullptr;
            if (b->inWorld) world.removeRigidBody(b->rb.get());
        }
    }

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::map<uint64_t, std::unique_ptr<ColliderSlot>> colliders;  // by collider serial
    std::vector<ColliderSlot*> dense;                             // the same, for the per-step walk
    std::map<uint64_t, std::unique_ptr<BodySlot>> bodies;         // by body serial
    std::set<uint64_t> pending;                                   // colliders to place
    // Colliders left out for now (their body is switched off, a mesh under a body, a size
    // that is not a number): they look again every step, since their owner may go away or
    // their chain change without any hook telling the world.
    std::set<uint64_t> waiting;
    bool ownersChanged = false;  // a body came: every collider looks again
    std::vector<Pair> pairs;     // touching after the last step, sorted
    std::vector<const Object*> chainBuf;
    int nextBodyId = 1;

    ColliderSlot* slotOf(const Collider& c) {
        auto it = colliders.find(c.serial());
        return it == colliders.end() ? nullptr : it->second.get();
    }
    BodySlot* slotOf(const RigidBody& b) {
        auto it = bodies.find(b.serial());
        return it == bodies.end() ? nullptr : it->second.get();
    }
    bool built(uint64_t serial) const {
        auto it = colliders.find(serial);
        return it != colliders.end() && it->second->built;
    }

    // One walk up the parent chain gives the world pose, the pose in the body's frame and
    // a fingerprint of the chain.
    Poses posesOf(const Object& o, const Object* top) {
        if (!o.parent()) {  // most statics are roots: no walk
            const Transform& t = o.transform();
            Poses out;
            out.world = out.rel = Pose{t.localPosition, t.localRotation, t.localScale};
            if (&o == top) out.rel = Pose{{}, {}, t.localScale};
            out.chain =
                (1469598103934665603ull ^ uint64_t(reinterpret_cast<uintptr_t>(&o))) * 1099511628211ull;
            return out;
        }
        chainBuf.clear();
        for (const Object* x = &o; x; x = x->parent()) chainBuf.push_back(x);
        Poses out;
        uint64_t h = 1469598103934665603ull;
        Pose w, r;
        bool below = false;
        for (size_t i = chainBuf.size(); i-- > 0;) {
            const Object* x = chainBuf[i];
            const Transform& t = x->transform();
            h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(x))) * 1099511628211ull;
            w.pos = w.pos + w.rot.rotate(Vec3::scale(w.scale, t.localPosition));
            w.rot = w.rot * t.localRotation;
            w.scale = Vec3::scale(w.scale, t.localScale);
            if (x == top) {
                below = true;
                r = Pose{{}, {}, w.scale};
            } else if (below) {
                r.pos = r.pos + r.rot.rotate(Vec3::scale(r.scale, t.localPosition));
                r.rot = r.rot * t.localRotation;
                r.scale = Vec3::scale(r.scale, t.localScale);
            }
        }
        out.world = w;
        out.rel = below ? r : w;
        out.chain = h;
        return out;
    }

    void dropPairs(uint64_t serial) {
        std::erase_if(pairs, [&](const Pair& p) { return p.a == serial || p.b == serial; });
    }

    void wakeAround(const btCollisionObject& o) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        WakeCallback cb;
        broadphase.aabbTest(lo, hi, cb);
    }

    // ---- registration

    void attach(Collider& c) {
        c.world_ = &owner();
        auto& s = colliders[c.serial()];
        if (!s) {
            s = std::make_unique<ColliderSlot>();
            s->collider = &c;
            s->denseIndex = dense.size();
            dense.push_back(s.get());
        }
        pending.insert(c.serial());
    }

    void detach(Collider& c) {
        c.world_ = nullptr;
        auto it = colliders.find(c.serial());
        if (it == colliders.end()) return;
        teardown(*it->second);
        dropPairs(c.serial());
        pending.erase(c.serial());
        waiting.erase(c.serial());
        size_t i = it->second->denseIndex;
        dense[i] = dense.back();
        dense[i]->denseIndex = i;
        dense.pop_back();
        colliders.erase(it);
    }

    void attach(RigidBody& b) {
        b.world_ = &owner();
        auto& s = bodies[b.serial()];
        if (s) return;
        s = std::make_unique<BodySlot>();
        s->body = &b;
        s->id = nextBodyId++;
        ownersChanged = true;
    }

    void detach(RigidBody& b) {
        b.world_ = nullptr;
        auto it = bodies.find(b.serial());
        if (it == bodies.end()) return;
        BodySlot& bs = *it->second;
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
                pending.insert(s->collider->serial());
            }
        bodies.erase(it);
    }

    PhysicsWorld* self = nullptr;
    PhysicsWorld& owner() { return *self; }

    // ---- Bullet presence

    void teardown(ColliderSlot& s) {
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

    void insertSorted(std::vector<ColliderSlot*>& list, ColliderSlot* s) {
        auto at = std::lower_bound(list.begin(), list.end(), s, [](ColliderSlot* x, ColliderSlot* y) {
            return x->collider->serial() < y->collider->serial();
        });
        list.insert(at, s);
    }

    void addObject(ColliderSlot& s, int group, int bodyId) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s.shape.get());
        o->setWorldTransform(toBt(s.pose));
        int flags = group == kBodyTrigger ? btCollisionObject::CF_KINEMATIC_OBJECT
                                          : btCollisionObject::CF_STATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        // Statics sleep, so Bullet leaves their bounds alone; a rider moves with its body every step.
        o->setActivationState(group == kBodyTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        o->setUserPointer(s.collider);
        o->setUserIndex(kColliderObject);
        o->setUserIndex2(bodyId);
        s.group = group;
        world.addCollisionObject(o.get(), group, maskFor(group));
        if (group != kBodyTrigger) wakeAround(*o);
        s.object = std::move(o);
    }

    // Sizes and poses that are not numbers never reach Bullet: the collider stays out (one
    // warning) until they are numbers again.
    bool usable(ColliderSlot& s, const Poses& p) {
        Collider& c = *s.collider;
        std::array<float, 4> key = c.shapeKey();
        bool ok = p.world.finite() && finite(c.center) &&
                  std::all_of(key.begin(), key.end(), [](float v) { return std::isfinite(v); });
        if (ok) {
            s.warnedBad = false;
            return true;
        }
        if (!s.warnedBad)
            log::warning(c.className() + " on '" + c.object().path() +
                         "': its size or position is not a number; left out until it is");
        s.warnedBad = true;
        return false;
    }

    // Finds the collider's owner and gives it its Bullet presence (or checks it still has the right one).
    void place(ColliderSlot& s) {
        Collider& c = *s.collider;
        RigidBody* ownerBody = c.object().getInParents<RigidBody>();
        BodySlot* b = ownerBody ? slotOf(*ownerBody) : nullptr;
        if (s.built && s.body == b && s.trigger == c.isTrigger &&
            posesOf(c.object(), nullptr).chain == s.chain)
            return;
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
        Poses p = posesOf(c.object(), b ? &b->body->object() : nullptr);
        if (!usable(s, p)) {
            leaveOut();
            return;
        }
        s.chain = p.chain;
        s.scale = absolute(p.world.scale);
        s.key = c.shapeKey();
        s.shape = c.buildShape(c.staticOnly() ? p.world.scale : s.scale);
        if (!s.shape) {
            dropPairs(c.serial());
            return;
        }
        s.shape->setUserPointer(&c);
        s.trigger = c.isTrigger;
        s.body = b;
        s.built = true;
        if (!b) {
            s.pose = shapePose(p.world, c.center);
            addObject(s, s.trigger ? kStaticTrigger : kStaticSolid, 0);
        } else if (s.trigger) {
            s.pose = shapePose(p.world, c.center);
            addObject(s, kBodyTrigger, b->id);
            insertSorted(b->triggers, &s);
        } else {
            s.pose = shapePose(p.rel, c.center);
            insertSorted(b->solids, &s);
            b->needsRebuild = true;
        }
    }

    btVector3 inertiaOf(BodySlot& b, btScalar mass) {
        btVector3 inertia(0, 0, 0);
        if (b.compound && b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia.setValue(mass * 0.1f, mass * 0.1f, mass * 0.1f);  // a half-metre ball
        return inertia;
    }

    float massOf(BodySlot& b) {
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
    void applySettings(BodySlot& b, bool force) {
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
    }

    void rebuildBody(BodySlot& b) {
        RigidBody& c = *b.body;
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
            Poses p = posesOf(c.object(), nullptr);
            if (!usable(b, p.world.finite(), "its position or rotation")) p.world = Pose{};
            if (!usable(b, finite(c.velocity) && finite(c.angularVelocity), "its velocity"))
                c.velocity = c.angularVelocity = Vec3{};
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get());
            b.rb = std::make_unique<btRigidBody>(info);
            b.rb->setWorldTransform(toBt(p.world));
            b.rb->setInterpolationWorldTransform(toBt(p.world));
            b.pose = p.world;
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

    // Places what was switched on and rebuilds the bodies whose colliders changed.
    void prepare() {
        if (ownersChanged) {
            ownersChanged = false;
            for (auto& [serial, s] : colliders) pending.insert(serial);
        }
        pending.insert(waiting.begin(), waiting.end());
        while (!pending.empty()) {
            std::set<uint64_t> now;
            now.swap(pending);
            for (uint64_t serial : now)
                if (ColliderSlot* s = colliders.count(serial) ? colliders[serial].get() : nullptr) place(*s);
        }
        for (auto& [serial, b] : bodies)
            if (b->needsRebuild) rebuildBody(*b);
    }

    void rebuildShape(ColliderSlot& s, const Vec3& scale, const std::array<float, 4>& key) {
        Collider& c = *s.collider;
        auto shape = c.buildShape(c.staticOnly() ? posesOf(c.object(), nullptr).world.scale : scale);
        s.scale = scale;
        s.key = key;
        if (!shape) {
            teardown(s);
            dropPairs(c.serial());
            return;
        }
        shape->setUserPointer(&c);
        std::unique_ptr<btCollisionShape> old = std::move(s.shape);
        s.shape = std::move(shape);
        if (s.object) {
            world.removeCollisionObject(s.object.get());
            s.object->setCollisionShape(s.shape.get());
            world.addCollisionObject(s.object.get(), s.group, maskFor(s.group));
        } else if (s.body) {
            rebuildBody(*s.body);
        }
    }  // the old shape goes only after nothing points at it

    // Values that are not numbers stay out of Bullet: one warning per body, the last good
    // value is kept.
    bool usable(BodySlot& b, bool ok, const char* what) {
        if (ok) return true;
        if (!b.warnedBad)
            log::warning("RigidBody on '" + b.body->object().path() + "': " + what +
                         " is not a number; ignored");
        b.warnedBad = true;
        return false;
    }

    // Transforms in: statics and kinematics follow their objects; a dynamic body moved by
    // hand (its pose is not the one written last) is put where it was moved. A kinematic
    // body's velocity comes from its motion between steps, unless the move is a teleport
    // (faster than kTeleportSpeed or kTeleportSpin): then it arrives at rest.
    void syncIn(double dt) {
        for (auto& [serial, bp] : bodies) {
            BodySlot& b = *bp;
            if (!b.rb) continue;
            RigidBody& c = *b.body;
            applySettings(b, false);
            Poses p = posesOf(c.object(), nullptr);
            if (!p.world.samePlace(b.pose) && usable(b, p.world.finite(), "its position or rotation")) {
                btTransform t = toBt(p.world);
                bool teleport = !b.kinematic;
                if (b.kinematic && dt > 0) {
                    float jump = (p.world.pos - b.pose.pos).length();
                    float turn = float(toBt(b.pose.rot).angleShortestPath(t.getRotation()));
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
                b.pose = p.world;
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
        for (ColliderSlot* sp : dense) {
            ColliderSlot& s = *sp;
            if (!s.built) continue;
            Collider& c = *s.collider;
            uint64_t serial = c.serial();
            Poses p = posesOf(c.object(), s.body ? &s.body->body->object() : nullptr);
            if (p.chain != s.chain || c.isTrigger != s.trigger) {
                pending.insert(serial);  // placed again below, maybe under another owner
                continue;
            }
            if (!p.world.finite() || !finite(c.center)) {
                teardown(s);
                dropPairs(serial);
                pending.insert(serial);  // left out, with a warning, until it is a number again
                continue;
            }
            Vec3 scale = absolute(p.world.scale);
            std::array<float, 4> key = c.shapeKey();
            if (!(scale == s.scale) || key != s.key) {
                if (!std::all_of(key.begin(), key.end(), [](float v) { return std::isfinite(v); })) {
                    teardown(s);
                    dropPairs(serial);
                    pending.insert(serial);
                    continue;
                }
                rebuildShape(s, scale, key);
                if (!s.built) continue;
            }
            if (s.object) {
                Pose at = shapePose(p.world, c.center);
                if (!(at == s.pose)) {
                    s.pose = at;
                    if (!s.body) wakeAround(*s.object);  // where it was
                    s.object->setWorldTransform(toBt(at));
                    if (!s.body) {
                        world.updateSingleAabb(s.object.get());
                        wakeAround(*s.object);  // and where it is now
                    }
                }
            } else if (s.body) {
                Pose at = shapePose(p.rel, c.center);
                if (!(at == s.pose)) {
                    s.pose = at;
                    s.body->compound->updateChildTransform(s.childIndex, toBt(at), true);
                    s.body->rb->activate(true);
                }
            }
        }
        if (!pending.empty()) prepare();
    }

    // Dynamic bodies write their pose and velocity back; kinematic ones report the
    // velocity their motion gave them.
    void syncOut() {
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
            b.pose = posesOf(c.object(), nullptr).world;
            c.velocity = b.velocity = fromBt(b.rb->getLinearVelocity());
            c.angularVelocity = b.angular = fromBt(b.rb->getAngularVelocity());
        }
    }

    BodySlot* ownerOf(uint64_t serial) {
        auto it = colliders.find(serial);
        return it == colliders.end() ? nullptr : it->second->body;
    }

    // The touching pairs after the step, by collider and owner, from the dispatcher's manifolds.
    std::vector<Pair> touchingPairs() {
        std::vector<Pair> touch;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                Collider* c0 = colliderOf(o0, pt.m_index0);
                Collider* c1 = colliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                Pair p;
                p.trigger = trigger;
                p.distance = pt.getDistance();
                p.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
                p.normal = fromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
                if (c0->serial() > c1->serial()) {
                    std::swap(c0, c1);
                    p.normal = -p.normal;
                }
                p.a = c0->serial();
                p.b = c1->serial();
                p.ca = c0;
                p.cb = c1;
                touch.push_back(p);
            }
        }
        std::sort(touch.begin(), touch.end(), [](const Pair& x, const Pair& y) {
            if (x.a != y.a) return x.a < y.a;
            if (x.b != y.b) return x.b < y.b;
            return x.distance < y.distance;
        });
        std::vector<Pair> now;
        for (Pair& p : touch) {
            if (!now.empty() && now.back().a == p.a && now.back().b == p.b)
                continue;  // keep the deepest point
            BodySlot* oa = ownerOf(p.a);
            BodySlot* ob = ownerOf(p.b);
            p.ownerA = oa ? oa->id : 0;
            p.ownerB = ob ? ob->id : 0;
            p.ba = oa ? &oa->body->object() : nullptr;
            p.bb = ob ? &ob->body->object() : nullptr;
            bool known = std::binary_search(pairs.begin(), pairs.end(), p);
            if (known || p.distance <= kEnterDistance) now.push_back(p);
        }
        return now;
    }

    std::vector<Event> comparePairs(std::vector<Pair> now) {
        std::vector<Event> exits, enters;
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < now.size()) {
            if (j == now.size() || (i < pairs.size() && pairs[i] < now[j])) {
                const Pair& p = pairs[i++];
                if (p.trigger && built(p.a) && built(p.b))
                    exits.push_back({ContactEvent::TriggerExit, p.ca, p.cb, p.ba, p.bb, p.point, p.normal});
            } else if (i == pairs.size() || now[j] < pairs[i]) {
                const Pair& p = now[j++];
                enters.push_back({p.trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter, p.ca,
                                  p.cb, p.ba, p.bb, p.point, p.normal});
            } else {
                ++i;
                ++j;
            }
        }
        pairs = std::move(now);
        exits.insert(exits.end(), enters.begin(), enters.end());
        return exits;
    }

    Object* bodyObjectOf(Collider& c) {
        if (ColliderSlot* s = slotOf(c); s && s->body) return &s->body->body->object();
        RigidBody* b = c.object().getInParents<RigidBody>();
        return b ? &b->object() : nullptr;
    }

    // `bodyObject`: the object of the body that carried `ours` when the pair was seen. With
    // `inWorld`, each target first checks that both colliders are still in the world (a
    // handler before it may have switched one off); the driver's `contact` skips that.
    void deliverSide(ContactEvent kind, Collider& ours, Collider& theirs, const Vec3& point,
                     const Vec3& normal, Object* bodyObject, bool inWorld) {
        std::vector<Handle<Component>> targets;
        Object& own = ours.object();
        for (auto& comp : own.components()) targets.emplace_back(comp.get());
        if (bodyObject && bodyObject != &own)
            for (auto& comp : bodyObject->components()) targets.emplace_back(comp.get());
        Handle<Collider> hOurs(&ours), hTheirs(&theirs);
        const char* what = hookName(kind);
        for (auto& h : targets) {
            Component* comp = h.get();
            if (!comp || !comp->activeAndEnabled()) continue;
            if (!hOurs.get() || !hTheirs.get()) return;
            if (inWorld && (!built(ours.serial()) || !built(theirs.serial()))) return;
            Contact contact{&ours, &theirs, &theirs.object(), point, normal};
            engine.guard(comp, what, [&] {
                switch (kind) {
                    case ContactEvent::TriggerEnter:
                        comp->onTriggerEnter(contact);
                        break;
                    case ContactEvent::TriggerExit:
                        comp->onTriggerExit(contact);
                        break;
                    case ContactEvent::CollisionEnter:
                        comp->onCollisionEnter(contact);
                        break;
                }
            });
        }
    }

    void deliver(ContactEvent kind, Collider& a, Collider& b, const Vec3& point, const Vec3& normal) {
        Handle<Collider> ha(&a), hb(&b);
        deliverSide(kind, a, b, point, normal, bodyObjectOf(a), false);
        if (ha.get() && hb.get()) deliverSide(kind, b, a, point, -normal, bodyObjectOf(b), false);
    }

    void step(double dt) {
        prepare();
        syncIn(dt);
        world.stepSimulation(btScalar(dt), 0, btScalar(dt));
        syncOut();
        std::vector<Event> events = comparePairs(touchingPairs());
        // Handlers may hide, remove or switch off anything: each event checks that both
        // colliders are still there and in the world before it goes out.
        for (const Event& e : events) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b || !built(a->serial()) || !built(b->serial())) continue;
            deliverSide(e.kind, *a, *b, e.point, e.normal, e.ba.get(), true);
            a = e.a.get();
            b = e.b.get();
            if (a && b) deliverSide(e.kind, *b, *a, e.point, -e.normal, e.bb.get(), true);
        }
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
    impl_->self = this;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(double dt) {
    impl_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->world.setGravity(toBt(g));
    for (auto& [serial, b] : impl_->bodies)
        if (b->rb) b->rb->activate(true);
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
    return impl_->pairs.size();
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    Pair key;
    key.a = std::min(a.serial(), b.serial());
    key.b = std::max(a.serial(), b.serial());
    return std::binary_search(
        impl_->pairs.begin(), impl_->pairs.end(), key,
        [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
}

RigidBody* PhysicsWorld::bodyOf(const Collider& c) const {
    auto* s = impl_->slotOf(c);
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
    RayCallback(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), includeTriggers(triggers) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return includeTriggers || o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound, Bullet reports the child's index as the triangle index.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    bool includeTriggers;
    int childIndex = -1;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* p, bool triggers) : probe(p), includeTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (proxy->m_collisionFilterMask == 0) return false;  // a body with no collider
        return includeTriggers || o->hasContactResponse();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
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
                                            bool includeTriggers) {
    impl_->prepare();
    Vec3 dir = direction.normalized();
    if (!finite(origin) || !finite(dir) || dir.length() == 0 || !(maxDistance > 0)) return std::nullopt;
    float reach = std::min(maxDistance, 1.0e6f);
    btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayCallback cb(from, to, includeTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = colliderOf(cb.m_collisionObject, cb.childIndex);
    if (!c) return std::nullopt;
    return RayHit{c, &c->object(), fromBt(cb.m_hitPointWorld), fromBt(cb.m_hitNormalWorld.normalized()),
                  float(cb.m_closestHitFraction) * reach};
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, bool includeTriggers) {
    impl_->prepare();
    if (!finite(center) || !std::isfinite(radius)) return {};
    btSphereShape shape(std::max(radius, 0.001f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(&probe, includeTriggers);
    impl_->world.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

}  // namespace sky
