#pragma once
#include "engine/core/Math.h"

namespace sky {

class Object;
class Collider;

// What a trigger or collision event tells the component that hears it.
struct Contact {
    Collider* collider = nullptr;       // ours: the collider that was touched
    Collider* otherCollider = nullptr;  // theirs
    Object* other = nullptr;            // the other collider's object (tag, name, parent)
    Vec3 point{};
    Vec3 normal{};
};

}  // namespace sky
