/*
 * Fills a ClassRegistry with the component classes of the engine, then the kit, then the game
 * itself.
 */
#include "app/Classes.h"

#include "engine/EngineClasses.h"
#include "engine/core/Reflection.h"
#include "game/GameClasses.h"
#include "kit/KitClasses.h"

namespace sky::app {

void registerClasses(ClassRegistry& registry) {
    registerEngineClasses(registry);
    kit::registerKitClasses(registry);
    registerGameClasses(registry);
}

}  // namespace sky::app
