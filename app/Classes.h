#pragma once
#include "engine/core/Reflection.h"

namespace sky::app {

// Registers every layer's component classes, engine first. Throws DuplicateClassError
// when two classes share a name.
void registerClasses(ClassRegistry& registry);

}  // namespace sky::app
