/*
 * Runs a table of config texts through checkGame, each in its own temporary asset folder that
 * holds one valid scene named Menu. The issues found are joined into one text of "where: message"
 * lines, and that text is compared with what the case expects.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/Game.h"
#include "support/EngineFixture.h"

// `--check-scenes` also checks the game's config: the scene it starts with must exist.
TEST(CheckGame, TheFirstSceneMustNameAScene) {
    struct Case {
        const char* name;
        const char* config;    // nullptr: no config/game.json
        const char* reported;  // "": nothing
    } cases[] = {
        {"names a scene", R"({"firstScene": "Menu"})", ""},
        {"no config: the scenes alone", nullptr, ""},
        {"names no scene", R"({"firstScene": "Strat"})",
         "config/game.json: firstScene 'Strat' names no scene"},
        {"not a name", R"({"firstScene": 3})", "config/game.json: \"firstScene\" must be a scene name"},
        {"not an object", "[1]", "config/game.json: not a JSON object"},
        {"not given: the game starts \"Start\"", "{}", "config/game.json: firstScene 'Start' names no scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skytest::TempDir dir;
        std::filesystem::create_directories(dir.path() / "scenes");
        std::ofstream(dir.path() / "scenes/menu.json") << R"({"name": "Menu", "objects": []})";
        // A null config leaves out the whole config folder, which must pass, while "{}" is a
        // config that gives no name and falls back to Start, which this folder lacks.
        if (c.config) {
            std::filesystem::create_directories(dir.path() / "config");
            std::ofstream(dir.path() / "config/game.json") << c.config;
        }
        sky::SceneLibrary library(dir.path(), {});
        std::string all;
        for (auto& i : sky::app::checkGame(library)) all += i.where + ": " + i.message + "\n";
        // Silence is checked against the whole text, so that a stray issue fails the case too.
        if (*c.reported)
            EXPECT_NE(all.find(c.reported), std::string::npos) << all;
        else
            EXPECT_EQ(all, "");
    }
}
