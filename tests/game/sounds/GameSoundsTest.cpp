#include <gtest/gtest.h>

#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneLibrary.h"
#include "game/sounds/GameSounds.h"
#include "support/EngineFixture.h"

// Every clip a scene or template names is one the game can make (else it plays a blip).
TEST(GameSounds, EverySoundTheScenesNameHasARecipe) {
    sky::SceneLibrary library(skytest::gameAssets(), {});
    sky::checkAllScenes(library);
    auto recipes = gameSounds();
    auto names = library.clipNames();
    EXPECT_FALSE(names.empty());
    for (auto& name : names) EXPECT_TRUE(recipes.count(name)) << "no recipe for \"" << name << "\"";
}
