// The scene checker catches asset trees that would fail only once the game runs.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneChecks.h"
#include "engine/scene_io/SceneLibrary.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// A menu whose more-apps handler has its button: nothing to report.
const char* kGoodMenu = R"({"name": "Menu", "objects": [
    {"name": "Canvas", "children": [{"name": "MoreBtn", "components": [{"type": "Button"}]}]},
    {"name": "Promo", "components": [{"type": "MoreAppsHandler", "_moreAppsBtn": "Canvas/MoreBtn"}]}]})";

class SceneCheckerTest : public ::testing::Test {
  protected:
    void write(const std::string& rel, const std::string& text) {
        auto p = dir_.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string check() {
        SceneLibrary lib(dir_.path(), {});
        std::string all;
        for (auto& i : checkAllScenes(lib)) all += i.where + ": " + i.message + "\n";
        return all;
    }
    skytest::TempDir dir_;
};

TEST_F(SceneCheckerTest, ReportsWhatWouldFailAtRunTime) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* reported;
    } cases[] = {
        {"scene without a name", "scenes/menu.json", R"({"objects": []})",
         "scene file menu.json: has no \"name\"; it is known by its file name 'menu'"},
        {"scene name not text", "scenes/menu.json", R"({"name": ["Menu"], "objects": []})",
         "scene file menu.json: \"name\" must be text"},
        {"required reference left null", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Promo", "components": [{"type": "MoreAppsHandler"}]}]})",
         "Menu: Promo MoreAppsHandler._moreAppsBtn: required reference is not set"},
        {"required reference set to null", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Promo", "components": [
             {"type": "MoreAppsHandler", "_moreAppsBtn": null}]}]})",
         "MoreAppsHandler._moreAppsBtn: required reference is not set"},
        {"position past a float", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Far", "position": [0, 1e39, 0]}]})",
         "Menu: Far position: not a finite number"},
        {"scale past a float", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Huge", "scale": [-1e300, 1, 1]}]})",
         "Menu: Huge scale: not a finite number"},
        {"rotation past a float", "templates/Spin.json", R"({"name": "Spin", "rotation": [0, 0, 4e38]})",
         "template Spin: Spin rotation: not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_.path() / "scenes");
        std::filesystem::remove_all(dir_.path() / "templates");
        std::filesystem::remove_all(dir_.path() / "config");
        write("scenes/start.json", R"({"name": "Start", "objects": []})");
        write(c.file, c.text);
        std::string all = check();
        EXPECT_NE(all.find(c.reported), std::string::npos) << all;
    }
}

TEST_F(SceneCheckerTest, SoundTreePasses) {
    write("scenes/start.json", R"({"name": "Start", "objects": []})");
    write("scenes/menu.json", kGoodMenu);
    write("config/game.json", R"({"firstScene": "Menu"})");
    write("templates/Spin.json", R"({"name": "Spin", "rotation": [0, 0, 90], "scale": [2, 2, 2]})");
    EXPECT_EQ(check(), "");
}

// A higher layer's own checks run on every scene and template; one that throws is a
// reported problem, not the end of the check.
TEST_F(SceneCheckerTest, AddedChecksSeeEveryBuiltSceneAndReport) {
    write("scenes/start.json", R"({"name": "Start", "objects": [{"name": "Ring", "tag": "ring"}]})");
    write("scenes/menu.json", kGoodMenu);
    write("templates/Spin.json", R"({"name": "Spin"})");
    std::vector<std::string> seen;
    addSceneCheck("test: names", [&](SceneCheckContext& c) {
        seen.push_back((c.isTemplate ? "template " : "scene ") + c.name);
        for (auto& root : c.scene.roots())
            if (root->tag() == "ring") c.report(c.name + ": " + root->name(), "a ring outside its course");
    });
    addSceneCheck("test: throws", [](SceneCheckContext& c) {
        if (c.name == "Menu") throw std::runtime_error("no course");
    });
    std::string all = check();
    removeSceneCheck("test: names");
    removeSceneCheck("test: throws");
    EXPECT_EQ(seen, (std::vector<std::string>{"scene Menu", "scene Start", "template Spin"}));
    EXPECT_NE(all.find("Start: Ring: a ring outside its course"), std::string::npos) << all;
    EXPECT_NE(all.find("Menu: check 'test: throws' failed: no course"), std::string::npos) << all;
}

}  // namespace
