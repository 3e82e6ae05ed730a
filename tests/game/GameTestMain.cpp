// Test main of the game layer: registers the component classes this binary links.
#include <gtest/gtest.h>

#include "engine/EngineClasses.h"
#include "engine/core/Reflection.h"
#include "game/GameClasses.h"
#include "kit/KitClasses.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    sky::registerEngineClasses(sky::ClassRegistry::get());
    sky::kit::registerKitClasses(sky::ClassRegistry::get());
    registerGameClasses(sky::ClassRegistry::get());
    return RUN_ALL_TESTS();
}
