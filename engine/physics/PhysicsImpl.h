#pragma once
// Inside the physics world only: the state behind PhysicsWorld, one section per source file.
//  BodyRegistry.cpp     colliders and bodies coming and going, their Bullet presence
//  PhysicsSync.cpp      the per-step sync: transforms and body values in, results out
//  ContactTracker.*     touching pairs step to step, into an array of events
//  ContactDelivery.cpp  the events to the components
//  PhysicsWorld.cpp     the step, queries, and the public face
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

class Engine;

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

struct PhysicsWorld::Impl final : ContactOwners {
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
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // static colliders and triggers riding on a body
        Pose pose;            // shape pose given to Bullet (world, or in the body's frame)
        Vec3 scale{1, 1, 1};  // the shape was built at this scale
        std::array<float, 4> key{};
        uint64_t chain = 0;  // parent chain when built: a new parent may mean a new owner
        // A static one: the objects whose moves it hears of (its own and those above it).
        std::vector<Handle<Object>> watched;
        btDbvtNode* leaf = nullptr;  // a static trigger, in the trigger tree
        bool freshTrigger = false;   // a static trigger waiting to enter the tree
        // Built while its scene loads: in Bullet (solids with no pairing mask, triggers in
        // the tree) but touching and found by nothing until its component switches it on.
        bool dormant = false;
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
        bool kinematic = false, gravity = true, freeze = false, ccd = false;
        float mass = 1, drag = 0, angularDrag = 0;
        float badMass = 1;       // the last non-positive mass warned about
        bool warnedBad = false;  // a pose, velocity, push or drag that is not a number
        Pose pose;
        Vec3 velocity{}, angular{};
    };

    explicit Impl(Engine& e, PhysicsWorld& owner);
    ~Impl();

    Engine& engine;
    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    ContactTracker contacts;
    // Static triggers stay out of Bullet's world: thousands of them would cost its per-step
    // passes over every object; bodies ask this tree instead.
    btDbvt triggerTree;
    std::vector<ColliderSlot*> freshTriggers;  // placed this round, entering the tree together
    std::vector<Handle<Object>> moved;         // objects whose static colliders may have moved
    // A body and a static trigger whose bounds meet: Bullet's own narrowphase for the two,
    // kept from step to step as its broadphase keeps a pair, its contacts in the dispatcher.
    struct TriggerPairKey {
        int body;
        uint64_t trigger;
        bool operator<(const TriggerPairKey& o) const {
            return body != o.body ? body < o.body : trigger < o.trigger;
        }
    };
    struct TriggerPair {
        btCollisionAlgorithm* algorithm = nullptr;
        bool seen = false;
    };
    std::map<TriggerPairKey, TriggerPair> triggerPairs;
    std::vector<ContactPair> triggerTouches;  // box against box trigger pairs of this step

    // By collider serial; asked for every touching pair every step, so a hash: with a
    // level's thousands a tree's walk was most of a step. (Placing goes by `pending`'s order.)
    std::unordered_map<uint64_t, std::unique_ptr<ColliderSlot>> colliders;
    std::map<uint64_t, std::unique_ptr<BodySlot>> bodies;  // by body serial
    std::vector<uint64_t> pending;  // colliders to place (by serial, maybe twice: placed once)
    // Colliders left out for now (their body is switched off, a mesh under a body, a size
    // that is not a number): they look again every step, since their owner may go away or
    // their chain change without any hook telling the world.
    std::set<uint64_t> waiting;
    std::vector<Handle<Object>> ownersChanged;  // a body came here: the colliders below look again
    bool wokeSolids = false;                    // dormant solids switched on this round
    bool sleepersNow = true;  // a dynamic body rests: statics placed now wake what they meet
    int nextBodyId = 1;

    // ---- ContactOwners
    Owner ownerOf(uint64_t serial) const override;
    bool built(uint64_t serial) const override;

    ColliderSlot* slotOf(const Collider& c);
    BodySlot* slotOf(const RigidBody& b);

    // ---- BodyRegistry.cpp
    void attach(Collider& c);
    void detach(Collider& c);
    void attach(RigidBody& b);
    void detach(RigidBody& b);
    void prepare();
    void lookAgainBelow(Object& o);
    bool stage(Collider& c);
    bool wake(ColliderSlot& s, RigidBody* ownerBody);
    void place(ColliderSlot& s);
    void teardown(ColliderSlot& s);
    void dropPairs(uint64_t serial) { contacts.drop(serial); }
    void addObject(ColliderSlot& s, int group, int bodyId);
    void rebuildShape(ColliderSlot& s, const Vec3& scale, const std::array<float, 4>& key);
    void rebuildBody(BodySlot& b);
    void applySettings(BodySlot& b, bool force);
    bool usable(ColliderSlot& s, const Pose& world);
    bool usable(BodySlot& b, bool ok, const char* what);
    float massOf(BodySlot& b);
    btVector3 inertiaOf(BodySlot& b, btScalar mass);
    void wakeAround(const btCollisionObject& o);
    static uint64_t chainOf(const Object& o);
    static size_t chainDepth(const Object& o);
    void watch(ColliderSlot& s);
    void unwatch(ColliderSlot& s);
    void enterTree(std::vector<ColliderSlot*>& fresh);
    static btDbvtVolume boundsOf(const btCollisionObject& o);
    // Calls f(slot) for each static trigger whose bounds meet the box.
    template <class F>
    void triggersIn(const btVector3& lo, const btVector3& hi, F&& f);

    // ---- PhysicsSync.cpp
    void syncIn(double dt);
    void syncMoved();
    void updateTriggerPairs();
    bool boxesMeet(BodySlot& b, ColliderSlot& trigger);
    void dropTriggerPairs(const BodySlot* body, const ColliderSlot* trigger);
    void syncBody(BodySlot& b, double dt);
    void syncCollider(ColliderSlot& s);
    void syncOut();

    // ---- ContactDelivery.cpp
    void deliverAll(const std::vector<ContactRecord>& events);
    void deliver(ContactEvent kind, Collider& a, Collider& b, const Vec3& point, const Vec3& normal);
    void deliverSide(ContactEvent kind, Collider& ours, Collider& theirs, const Vec3& point,
                     const Vec3& normal, Object* bodyObject, bool inWorld);
    Object* bodyObjectOf(Collider& c);

    // ---- PhysicsWorld.cpp
    void step(double dt);
};

template <class F>
void PhysicsWorld::Impl::triggersIn(const btVector3& lo, const btVector3& hi, F&& f) {
    struct Visit : btDbvt::ICollide {
        F* f;
        void Process(const btDbvtNode* leaf) override {
            auto* s = static_cast<ColliderSlot*>(leaf->data);
            if (!s->dormant) (*f)(*s);
        }
    } visit;
    visit.f = &f;
    if (triggerTree.m_root) triggerTree.collideTV(triggerTree.m_root, btDbvtVolume::FromMM(lo, hi), visit);
}

}  // namespace sky
