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

// Each test gets its own temporary directory, used as an asset tree. write puts files into it;
// check runs the scene checker over it and joins the issues into one text, so a test can search
// for wording without caring about the order of the issues.
class SceneCheckerTest : public ::testing::Test {
  protected:
    // Makes missing folders on the way and replaces a file already there. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before check reads
    // it.
    void write(const std::string& rel, const std::string& text) {
        auto p = dir_.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string check() {
        SceneLibrary lib(dir_.path(), {});
        std::string all;
        // Expected texts may span the joint made here: a where of "Start: Ring" and a message of
        // "a ring outside its course" read "Start: Ring: a ring outside its course".
        for (auto& i : checkAllScenes(lib)) all += i.where + ": " + i.message + "\n";
        return all;
    }
    skytest::TempDir dir_;
};

// Each row breaks one file and names text that must turn up in the report. Positions and scales
// fail in two ways: 1e39 lies past the largest float, about 3.4e38, and is called not finite,
// while 2e6 fits a float but is past the limit of 1e6 and gets the other message.
TEST_F(SceneCheckerTest, ReportsWhatWouldFailAtRunTime) {
    // reported is looked for as a part of the whole report, so other issues may stand beside it. A
    // row that gives only a field, such as "Camera.nearClip", leaves the wording after it free.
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
        {"position past the world", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Far", "position": [0, 2e6, 0]}]})",
         "Menu: Far position: beyond 1e+06 m"},
        {"scale past the world", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Huge", "scale": [1, 1, -3e7]}]})",
         "Menu: Huge scale: beyond 1e+06 m"},
        {"collider radius past the world", "templates/Coin.json",
         R"({"name": "Coin", "components": [{"type": "SphereCollider", "radius": 2e6}]})",
         "template Coin: Coin SphereCollider.radius: 2000000.0 is outside 0 to 1e+06"},
        {"collider size past the world", "templates/Wall.json",
         R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [1, 5e6, 1]}]})",
         "BoxCollider.size: [1.0,5000000.0,1.0] is outside 0 to 1e+06"},
        {"collider centre past the world", "templates/Wall.json",
         R"({"name": "Wall", "components": [{"type": "CapsuleCollider", "center": [0, -2e6, 0]}]})",
         "CapsuleCollider.center"},
        {"negative font size", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Label", "components": [{"type": "Text", "fontSize": -4}]}]})",
         "Menu: Label Text.fontSize: -4"},
        {"negative field of view", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Eye", "components": [{"type": "Camera", "fieldOfView": -60}]}]})",
         "Menu: Eye Camera.fieldOfView: -60"},
        {"negative near clip", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Eye", "components": [{"type": "Camera", "nearClip": -0.3}]}]})",
         "Camera.nearClip"},
        {"far clip past a float depth", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Eye", "components": [{"type": "Camera", "farClip": 1e39}]}]})",
         "Camera.farClip"},
        {"fill amount past one", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 1.5}]}]})",
         "Menu: Bar Image.fillAmount: 1.5 is outside 0 to 1"},
        {"video ads without their ids", "scenes/start.json",
         R"({"name": "Start", "objects": [{"name": "Ads", "components": [{"type": "VideoAdsAdapter"}]}]})",
         "Start: Ads VideoAdsAdapter.adidsObj: required reference is not set"},
        {"mode controller without its earning label", "scenes/menu.json",
         R"({"name": "Menu", "objects": [{"name": "Mode", "components": [{"type": "FreeMode"}]}]})",
         "Menu: Mode FreeMode.earning: required reference is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one dir_, so the files of the row before must go first; a broken
        // menu.json left behind would be reported again in the rows that write a template.
        std::filesystem::remove_all(dir_.path() / "scenes");
        std::filesystem::remove_all(dir_.path() / "templates");
        std::filesystem::remove_all(dir_.path() / "config");
        // A sound scene, so that a template row does not also fail for want of scenes. The row's
        // own file is written second, and a row that names scenes/start.json replaces this one.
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
    // Compared with the empty text, so one false alarm is enough to fail.
    EXPECT_EQ(check(), "");
}

// A higher layer's own checks run on every scene and template; one that throws is a
// reported problem, not the end of the check.
TEST_F(SceneCheckerTest, AddedChecksSeeEveryBuiltSceneAndReport) {
    write("scenes/start.json", R"({"name": "Start", "objects": [{"name": "Ring", "tag": "ring"}]})");
    write("scenes/menu.json", kGoodMenu);
    write("templates/Spin.json", R"({"name": "Spin"})");
    std::vector<std::string> seen;
    // The check is registered outside any library and holds seen by reference, so it must be
    // removed before seen goes out of scope.
    addSceneCheck("test: names", [&](SceneCheckContext& c) {
        seen.push_back((c.isTemplate ? "template " : "scene ") + c.name);
        for (auto& root : c.scene.roots())
            if (root->tag() == "ring") c.report(c.name + ": " + root->name(), "a ring outside its course");
    });
    // Throws for Menu alone, which comes first in the order expected below, so the later entries
    // in seen also show that the run goes on after a throw.
    addSceneCheck("test: throws", [](SceneCheckContext& c) {
        if (c.name == "Menu") throw std::runtime_error("no course");
    });
    std::string all = check();
    // Both are removed before the first expectation, with no early return in between, so a failure
    // below cannot leave them registered for later tests.
    removeSceneCheck("test: names");
    removeSceneCheck("test: throws");
    EXPECT_EQ(seen, (std::vector<std::string>{"scene Menu", "scene Start", "template Spin"}));
    EXPECT_NE(all.find("Start: Ring: a ring outside its course"), std::string::npos) << all;
    EXPECT_NE(all.find("Menu: check 'test: throws' failed: no course"), std::string::npos) << all;
}

}  // namespace
