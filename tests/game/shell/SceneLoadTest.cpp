/*
 * Loads scenes through the engine frame by frame, and checks the asset trees that scenes come
 * from. The load tests start a load, step frames and watch both the returned handle and the
 * current scene, which is replaced only when the load is done. The check tests run no engine: they
 * write small JSON trees to a temporary directory, or take the game's own assets, and read the
 * issues that checkAllScenes returns.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneLibrary.h"
#include "engine/scene_io/SceneLoad.h"
#include "game/shell/LoadingManager.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Starts a load of `next` as soon as its scene is swapped in, and another on removal.
class LoadOnArrival : public Component {
    SKY_COMPONENT(LoadOnArrival)
  public:
    std::string next;
    // An empty next ends the chain: in the test below A loads B, and the component in B names
    // nothing.
    void onEnable() override {
        if (!next.empty()) engine().loadSceneAsync(next);
    }
    void onRemove() override { engine().scene().createObject("made while leaving"); }
};
// Ties the JSON key "next" to the field, which is how a.json says what to load.
SKY_DESCRIBE(LoadOnArrival) {
    c.field("next", &LoadOnArrival::next);
}

class SceneLoadTest : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        // Registered ahead of the base SetUp, so the type is known before a scene that names it is
        // built.
        ClassRegistry::get().add<LoadOnArrival>();
        EngineFixture::SetUp();
    }
};

TEST_F(SceneLoadTest, ScenesThatLoadOnArrivalAndHooksThatBuildOnLeavingAreSafe) {
    skytest::TempDir assets;
    std::filesystem::create_directories(assets.path() / "scenes");
    std::ofstream(assets.path() / "scenes" / "a.json")
        << R"({"name": "A", "objects": [{"name": "Go", "components": [{"type": "LoadOnArrival", "next": "B"}]}]})";
    std::ofstream(assets.path() / "scenes" / "b.json")
        << R"({"name": "B", "objects": [{"name": "Stay", "components": [{"type": "LoadOnArrival"}]}]})";
    start({.assetDir = assets.path(), .overrides = {}});
    engine().loadSceneAsync("A");
    // The cap of 100 frames turns a load that never ends into a failed name check instead of a
    // hang.
    for (int i = 0; i < 100 && scene().name() != "B"; ++i) frames(1);
    EXPECT_EQ(scene().name(), "B");
    frames(2);
    // What the leaving scene's hook made belongs to the scene that stays.
    EXPECT_NE(scene().findRoot("made while leaving"), nullptr);
}

TEST_F(SceneLoadTest, ProgressStopsAtNinetyPercentUntilTheSceneSwapsIn) {
    auto load = engine().loadSceneAsync("Main Menu");
    float last = 0;
    int frame = 0;
    while (!load->isDone() && frame < 100) {
        frames(1);
        ++frame;
        if (!load->isDone()) {
            EXPECT_GE(load->progress(), last);
            EXPECT_LE(load->progress(), 0.9f);
            EXPECT_EQ(scene().name(), "Empty");
            last = load->progress();
        }
    }
    EXPECT_TRUE(load->isDone());
    // last is the progress on the final frame before the swap, so the load must really reach 0.9
    // and not jump to done from somewhere below it.
    EXPECT_FLOAT_EQ(last, 0.9f);
    EXPECT_EQ(scene().name(), "Main Menu");
    EXPECT_GT(frame, 2);  // spread over several frames
}

TEST_F(SceneLoadTest, UnknownSceneLogsAndLeavesTheCurrentSceneRunning) {
    ASSERT_TRUE(engine().loadSceneNow("Main Menu"));
    auto load = engine().loadSceneAsync("No Such Scene");
    frames(30);
    // A failed load still counts as done, so a loop waiting on isDone() ends; failed() tells the
    // two endings apart.
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(scene().name(), "Main Menu");
    EXPECT_TRUE(log_.contains("error: Scene 'No Such Scene' cannot be loaded"));
}

TEST_F(SceneLoadTest, LoaderInstanceIsTheOneCreatedLast) {
    auto& a = make("A").add<LoadingManager>();
    auto& b = make("B").add<LoadingManager>();
    EXPECT_EQ(LoadingManager::instance.get(), &b);
    (void)a;
}

// The label takes 0.9, where loading progress stops, as the full 100: 0.45 / 0.9 gives 50 %.
// 0.1125 / 0.9 is 12.5 % and goes down to the even 12, and 0.0045 / 0.9 is 0.5 % and goes to 0,
// where rounding halves up would give 13 and 1. A progress of 1.0 would come to 111 %, so it is
// held at 100.
TEST(LoadingLabel, RoundsHalvesToEven) {
    struct Case {
        float progress;
        const char* label;
    } cases[] = {{0.0f, "0 %"},   {0.45f, "50 %"},   {0.9f, "100 %"},
                 {1.0f, "100 %"}, {0.1125f, "12 %"}, {0.0045f, "0 %"}};
    for (auto& c : cases) EXPECT_EQ(LoadingManager::percentLabel(c.progress), c.label) << c.progress;
}

class SceneCheckTest : public ::testing::Test {
  protected:
    void write(const std::string& rel, const std::string& text) {
        auto p = dir_.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Returns the issues as a list rather than as text, so a test can count them or ask whether
    // there are any.
    std::vector<BuildIssue> check() {
        SceneLibrary lib(dir_.path(), {});
        return checkAllScenes(lib);
    }
    skytest::TempDir dir_;
};

TEST_F(SceneCheckTest, ShippedScenesPass) {
    SceneLibrary lib(skytest::gameAssets(), {});
    auto issues = checkAllScenes(lib);
    for (auto& i : issues) ADD_FAILURE() << i.where << ": " << i.message;
}

TEST_F(SceneCheckTest, ReportsEachFaultByName) {
    // All the faults sit in one scene, so the checker has to carry on past each of them to report
    // the rest.
    write("scenes/a.json", R"({"name": "A", "objects": [
        {"name": "Canvas", "components": [
            {"type": "LoadingManager", "loadingBar": "Canvas/NoSuchBar", "loadingText": "Canvas/Label"},
            {"type": "Slider", "value": "high"},
            {"type": "NoSuchComponent"}]},
        {"name": "Label", "components": [{"type": "Image"}]},
        {"template": "Missing"}]})");
    auto issues = check();
    std::string all;
    for (auto& i : issues) all += i.where + ": " + i.message + "\n";
    EXPECT_NE(all.find("unresolved reference 'Canvas/NoSuchBar'"), std::string::npos) << all;
    EXPECT_NE(all.find("'Canvas/Label'"), std::string::npos) << all;  // not there: Label is a root
    EXPECT_NE(all.find("Slider.value: expected a number"), std::string::npos) << all;
    EXPECT_NE(all.find("unknown component type 'NoSuchComponent'"), std::string::npos) << all;
    EXPECT_NE(all.find("no template named 'Missing'"), std::string::npos) << all;
}

TEST_F(SceneCheckTest, ReportsMistakesInObjectEntries) {
    write("scenes/c.json", R"({"name": "C", "objects": [
        {"name": 5},
        {"name": "A", "postion": [1, 2, 3]},
        {"name": "a/b"},
        {"name": "P", "children": [{"name": "Q"}, {"name": "Q", "children": [{"name": "Bar",
            "components": [{"type": "Slider"}]}]}]},
        {"name": "L", "components": [{"type": "LoadingManager", "loadingBar": "P/Q/Bar"}]},
        {"name": "B", "components": [{"type": "Slider"}, {"type": "Button",
            "onClick": [{"target": "B", "call": "Slider.SetValue", "arg": "abc"}]}]}]})");
    write("scenes/c2.json", R"({"name": "C", "objects": []})");
    // Each R holds six more, so expanding them without a stop would grow sixfold per level: ten
    // levels down there would be 6^10, about 60 million objects.
    write("templates/R.json", R"({"name": "R", "children": [{"template": "R"}, {"template": "R"},
        {"template": "R"}, {"template": "R"}, {"template": "R"}, {"template": "R"}]})");
    auto issues = check();  // a template with many copies of itself must not take for ever
    std::string all;
    for (auto& i : issues) all += i.where + ": " + i.message + "\n";
    for (const char* text : {"\"name\" must be a string", "unknown key \"postion\"",
                             "a name cannot contain '/'", "SetValue(float): 'abc' is not a number",
                             "template 'R' contains itself", "two scenes are named 'C'"})
        EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
    // Siblings may share a name: the path finds the one with Bar below it.
    EXPECT_EQ(all.find("'P/Q/Bar'"), std::string::npos) << all;
    // Bounds the report as well as the time: one issue for every copy of R would pass 60 by the
    // third level, with 6 * 6 * 6 = 216.
    EXPECT_LT(issues.size(), 60u) << all;
}

// The directory is empty here. Without an issue for that, a check pointed at the wrong folder
// would look like a pass.
TEST_F(SceneCheckTest, NothingToCheckIsAFault) {
    EXPECT_FALSE(check().empty());
}

// The scene that cannot be parsed must not keep the template from being checked, so both faults
// are expected from one run.
TEST_F(SceneCheckTest, BrokenJsonIsReportedNotFatal) {
    write("scenes/b.json", "{ not json");
    write("templates/T.json", R"({"name": "T", "children": [{"template": "T"}]})");
    auto issues = check();
    std::string all;
    for (auto& i : issues) all += i.where + ": " + i.message + "\n";
    EXPECT_NE(all.find("not valid JSON"), std::string::npos) << all;
    EXPECT_NE(all.find("template 'T' contains itself"), std::string::npos) << all;
}

}  // namespace
