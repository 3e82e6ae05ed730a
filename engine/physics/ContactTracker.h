#pragma once
// Inside the physics world only: which collider pairs touch, step to step, and the events
// their changes make.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

class Collider;
class Object;

// A pair is two colliders under their owners: a collider that moves to another body (or
// becomes static) leaves its pairs under the old owner and enters under the new one.
struct ContactPair {
    uint64_t a = 0, b = 0;       // collider serials, a < b
    int ownerA = 0, ownerB = 0;  // body ids, 0: static
    Handle<Collider> ca, cb;
    Handle<Object> ba, bb;  // the owners' objects, which hear the events too
    bool trigger = false;
    btScalar distance = 0;
    Vec3 point{};
    Vec3 normal{};  // from b towards a

    bool operator<(const ContactPair& o) const {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return ownerA != o.ownerA ? ownerA < o.ownerA : ownerB < o.ownerB;
    }
};

// One event of a step, in delivery order.
struct ContactRecord {
    ContactEvent kind;
    Handle<Collider> a, b;
    Handle<Object> ba, bb;
    Vec3 point, normal;
};

// Who owns a collider now (body id and object; 0 and nullptr when static) and whether it
// is in the world: the tracker asks, the body registry answers.
class ContactOwners {
  public:
    struct Owner {
        int id = 0;
        Object* object = nullptr;
    };
    virtual Owner ownerOf(uint64_t serial) const = 0;
    virtual bool built(uint64_t serial) const = 0;

  protected:
    ~ContactOwners() = default;
};

class ContactTracker {
  public:
    // Every contact point of the dispatcher's manifolds, as a candidate pair.
    static void collectManifolds(btCollisionDispatcher& dispatcher, std::vector<ContactPair>& out);
    // Compares the candidates (any order, several per pair) with the last step's pairs and
    // returns the events: exits first, then enters, each in collider creation order.
    std::vector<ContactRecord> update(std::vector<ContactPair> candidates, const ContactOwners& owners);

    // A collider leaving the world leaves its pairs without an exit.
    void drop(uint64_t serial);
    size_t count() const { return pairs_.size(); }
    bool touching(uint64_t a, uint64_t b) const;
    bool known(const ContactPair& p) const;

  private:
    std::vector<ContactPair> pairs_;  // touching after the last step, sorted
};

}  // namespace sky
