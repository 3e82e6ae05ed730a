// The level's scene checks on the real "Game Play" scene: the scene passes, and each kind of
// breakage a scene edit could bring is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneLibrary.h"
#include "game/level/LevelSceneChecks.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using sky::Json;

namespace {

// Reads the shipped scene from disk again on each call, so a caller may edit the returned document
// without changing the asset or what the next caller gets.
Json gamePlay() {
    std::ifstream in(skytest::gameAssets() / "scenes" / "game_play.json");
    return Json::parse(in);
}

// Follows a slash-separated path one name per step, recursing into "children":
// "Course/Rings/Level2/Ring1" takes four steps. The first object with the wanted name at a level
// decides the result; a later one of the same name is not tried. The pointer leads into the given
// document, so writing through it edits the scene, and it is null when a step finds no match.
Json* findObject(Json& list, const std::string& path) {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& o : list)
        if (o.value("name", "") == head) {
            if (slash == std::string::npos) return &o;
            return o.contains("children") ? findObject(o["children"], path.substr(slash + 1)) : nullptr;
        }
    return nullptr;
}

// Returns a reference into the scene itself. An object without the wanted type throws, so a case
// stops with a clear message instead of editing nothing.
Json& component(Json& o, const std::string& type) {
    for (auto& c : o["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

// Builds a throwaway asset folder with the game's templates and the given scene under the shipped
// file name, then runs every registered check on it. Each issue becomes one "where: message" line,
// so an empty string means the scene is sound.
std::string issuesOf(const Json& scene) {
    skytest::TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    fs::copy(skytest::gameAssets() / "templates", dir.path() / "templates", fs::copy_options::recursive);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the library reads it.
    std::ofstream(dir.path() / "scenes" / "game_play.json") << scene.dump();
    level::registerLevelSceneChecks();
    sky::SceneLibrary library(dir.path(), {});
    std::string all;
    for (auto& i : sky::checkAllScenes(library)) all += i.where + ": " + i.message + "\n";
    return all;
}

// This is also the baseline for the broken cases below: their texts prove something because the
// untouched scene reports nothing.
TEST(LevelSceneChecks, TheGeneratedSceneIsSound) {
    EXPECT_EQ(issuesOf(gamePlay()), "");
}

TEST(LevelSceneChecks, NameWhatABrokenCourseGetsWrong) {
    struct Case {
        const char* name;
        // Edits the parsed scene in place.
        std::function<void(Json&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"ring count off by one",
         [](Json& s) {
             component(*findObject(s["objects"], "CareerMode"), "CareerMode")["totalCheckpointsIn"][0] = 4;
         },
         "holds 3 rings but totalCheckpointsIn[0] is 4"},
        {"a later ring shown at start",
         [](Json& s) { (*findObject(s["objects"], "Course/Rings/Level2/Ring1"))["active"] = true; },
         "rings after the first are hidden"},
        {"a ring without its component",
         [](Json& s) { (*findObject(s["objects"], "Course/Rings/Level3/Ring0"))["template"] = "StartPoint"; },
         "a ring without CheckPointCollect"},
        {"a second ground arrow", [](Json& s) { (*findObject(s["objects"], "Sun"))["tag"] = "arrow"; },
         "tag \"arrow\" is carried by 2 objects"},
        {"a bike without its crash component",
         [](Json& s) {
             // The size is read again on each pass, so the loop stays inside the array after an
             // erase has shortened it.
             auto& comps = (*findObject(s["objects"], "Vehicles/Bike2"))["components"];
             for (size_t i = 0; i < comps.size(); ++i)
                 if (comps[i]["type"] == "DeductionCount") comps.erase(i);
         },
         "a vehicle root carries DeductionCount"},
        {"the fade at a fixed size in the middle",
         [](Json& s) {
             // With both anchors on the same point the size comes from sizeDelta alone, a fixed
             // 1280 by 720 that does not follow the window.
             auto& rt = component(*findObject(s["objects"], "FadeCanvas/BlackScreen"), "RectTransform");
             rt["anchorMin"] = Json::array({0.5, 0.5});
             rt["anchorMax"] = Json::array({0.5, 0.5});
             rt["sizeDelta"] = Json::array({1280, 720});
         },
         "FadeCanvas/BlackScreen: a fade must cover the window"},
        {"the loading panel moved off its corner",
         [](Json& s) {
             (*findObject(s["objects"], "Canvas/LoadingPanel"))["position"] = Json::array({40, 0, 0});
         },
         "Canvas/LoadingPanel: the loading panel must cover the window"},
        {"the tutorial's message layer inside a centred holder",
         [](Json& s) {
             auto& rt = component(*findObject(s["objects"], "Canvas/TutorialMessage"), "RectTransform");
             rt["anchorMax"] = Json::array({0.5, 1});
         },
         "Canvas/TutorialMessage: the tutorial's message layer must cover the window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene per case keeps one breakage from leaking into the next.
        Json scene = gamePlay();
        c.breakIt(scene);
        // Looks for a fragment because one edit may raise further issues. On a failure the checks
        // run a second time to print the whole list.
        EXPECT_NE(issuesOf(scene).find(c.expected), std::string::npos) << issuesOf(scene);
    }
}

}  // namespace
