#pragma once
#include "engine/core/Math.h"

namespace sky {

class Object;
class Collider;

// What a ray cast found first.
struct RayHit {
    Collider* collider = nullptr;
    Object* object = nullptr;  // the collider's object
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

}  // namespace sky
