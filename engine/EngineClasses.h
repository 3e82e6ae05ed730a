#pragma once
#include "engine/core/Reflection.h"

namespace sky {

// Registers the engine's component classes (Button, Camera, RigidBody, ...).
void registerEngineClasses(ClassRegistry& registry);

}  // namespace sky
