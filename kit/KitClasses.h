#pragma once
#include "engine/core/ReflectionFwd.h"

namespace sky::kit {

// Registers the kit's component classes (vehicles, cameras, ads sandbox, ...).
void registerKitClasses(ClassRegistry& registry);

}  // namespace sky::kit
