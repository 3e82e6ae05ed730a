#pragma once
#include "engine/core/ReflectionFwd.h"

// Registers the game's own component classes (level, front end, ads, effects, ...).
void registerGameClasses(sky::ClassRegistry& registry);

// Adds the game's own scene expectations (ring counts, course objects) to the checker
// behind `skyshift --check-scenes`.
void registerGameSceneChecks();
