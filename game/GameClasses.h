#pragma once
#include "engine/core/Reflection.h"

// Registers the game's own component classes (level, front end, ads, effects, ...).
void registerGameClasses(sky::ClassRegistry& registry);
