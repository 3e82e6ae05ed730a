#pragma once
#include "engine/core/ReflectionFwd.h"

namespace sky {

// Registers the engine's component classes (Button, Camera, RigidBody, ...).
void registerEngineClasses(ClassRegistry& registry);

}  // namespace sky
