#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RayHit.h"

namespace sky {

class Engine;
class Object;
class Collider;
class RigidBody;

enum class ContactEvent { TriggerEnter, TriggerExit, CollisionEnter };

// Bridge to Bullet: bodies, colliders, triggers and contact events. Stepped on the fixed step.
//
// Each step: colliders switched on since the last step enter the world, each body's
// transform is compared with the pose the bridge last saw or wrote (kinematic ones follow
// it, a dynamic one moved by hand is put there), Bullet steps, dynamic bodies write their
// pose and velocity back, then the touching pairs are compared with the last step's and
// the events delivered: exits first, then enters, each list in collider creation order.
//
// Static colliders cost nothing per step: they are read again only when the transform of
// their object or of an object above it is taken for writing (`object.transform()`, not
// the const one) or they are switched off and on. So a static collider whose size or
// trigger flag is changed by code takes the change with its next move or switch. Static
// triggers live in a tree of their own, asked once per step for what each body touches.
//
// A kinematic body's velocity is that of its motion from one step to the next, unless it
// moved faster than 200 m/s or turned faster than 50 rad/s: that is a teleport, and it
// arrives at rest (so it does not fling what it lands next to).
//
// Pairs and events:
//  - trigger enter and exit between a trigger and a solid collider; trigger/trigger pairs
//    are ignored (the vehicles' colliders that hit triggers are solid);
//  - collision enter, once when two solid colliders start touching, if at least one of
//    them is on a dynamic body (kinematic and static solids pass through each other);
//  - a collider switched off (or hidden, or removed) leaves its pairs without an exit; on
//    again while overlapping, it enters again. A body switched off does the same to its
//    colliders;
//  - a pair is two colliders under their owners (body or static). When a collider's owner
//    changes (its body removed, a body added above it, moved to another body), its pairs
//    are compared as usual: those it no longer has end with an exit (heard by the old
//    owner), those under the new owner start with an enter; moving within the same body
//    changes nothing;
//  - colliders of the same body never pair with each other;
//  - a resting (sleeping) body notices colliders that appear, move or vanish around it.
// An event goes to the live components of the collider's object and, when different, of
// the object carrying its body (when the pair was seen). A handler that switches off or
// hides a collider silences the events still to come for it in that step, including the
// other side of the same event (removal waits for the end of the frame).
// Sizes, poses and body values that are not numbers never reach Bullet: one warning, the
// collider stays out (the body keeps its last good value) until they are numbers again.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(double dt);
    // Gives the colliders switched on since the last step their place in the world now. The
    // engine calls it after each frame's starts, so a scene's worth of colliders is placed in
    // the frame that loads the scene, not in its first step.
    void placeSwitchedOn();
    // Builds ahead a static collider of a scene that is loading, so the frame that swaps the
    // scene in only switches it on. Nothing touches or finds it until then. False when it is
    // not one to build ahead.
    bool buildAhead(Collider& c);
    // Once a load's colliders are built: what the world does the first time it meets them
    // (its first query, the broadphase sorting them in), done in the loading frame rather
    // than in the level's first.
    void settleBuiltAhead();

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // Closest collider along the ray. Queries see colliders switched on since the last
    // step, but objects moved since then are found where the last step left them.
    // `ignore`: a body whose colliders the ray passes through (a vehicle looking at the
    // ground under itself).
    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  bool includeTriggers = false, const RigidBody* ignore = nullptr);
    // Colliders overlapping the sphere, in creation order.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, bool includeTriggers = true);

    // Delivers an event between two colliders exactly as a step does: `a`'s side hears it
    // with `b` as the other, then `b`'s side with `a`. (The driver's `contact` command.)
    void deliver(ContactEvent event, Collider& a, Collider& b, const Vec3& point = {},
                 const Vec3& normal = {});

    // Touching pairs after the last step (for tests and the driver).
    size_t pairCount() const;
    bool touching(const Collider& a, const Collider& b) const;
    // The body a collider is part of in the world (nullptr: static, or not in the world).
    RigidBody* bodyOf(const Collider& c) const;
    bool inWorld(const Collider& c) const;

    // ---- called by the components' hooks, and by objects whose static colliders move
    void objectMoved(Object& o);
    void attach(Collider& c);
    void detach(Collider& c);
    void attach(RigidBody& b);
    void detach(RigidBody& b);

  private:
    struct Impl;
    Engine& engine_;
    std::unique_ptr<Impl> impl_;  // keeps Bullet out of every file that reaches the engine
};

}  // namespace sky
