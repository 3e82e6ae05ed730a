/*
 * Checks the choices made before anything is drawn: which camera is used, in what order canvases
 * are laid out, and which render settings a scene brings. The camera and canvas tests build small
 * scenes in code and compare the names of the chosen objects. The settings test writes two scene
 * files to a temporary folder, loads them in turn and reads the engine's live values after a
 * frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

class RenderDataTest : public skytest::EngineFixture {};

// Both flags default to true, so a case names them only to hide the whole object (active) or to
// switch off just the camera component (enabled).
struct CamSpec {
    std::string name, tag;
    int depth;
    bool active = true, enabled = true;
};

struct CameraCase {
    const char* what;
    std::vector<CamSpec> cams;
    std::string expected;  // empty: none draws
};

TEST_F(RenderDataTest, TheDrawingCameraIsTheDeepestLiveOneWithTheMainTagBreakingTies) {
    const std::vector<CameraCase> cases = {
        {"highest depth wins over scene order", {{"A", "", 0}, {"B", "", 2}, {"C", "", 1}}, "B"},
        {"tie goes to the main camera", {{"A", "", 1}, {"B", "MainCamera", 1}}, "B"},
        {"tie without main tag: first in order", {{"A", "", 1}, {"B", "", 1}}, "A"},
        {"main tag does not beat a deeper rig", {{"Main", "MainCamera", 0}, {"Rig", "", 1}}, "Rig"},
        {"hidden camera never draws", {{"A", "", 5, false}, {"B", "", 0}}, "B"},
        {"disabled camera never draws", {{"A", "MainCamera", 5, true, false}, {"B", "", 0}}, "B"},
        {"no live camera at all", {{"A", "", 0, false}}, ""},
    };
    for (const auto& c : cases) {
        // Cameras left from the previous case would compete with the new ones, so each case starts
        // from an empty scene.
        engine().resetScene();
        for (const auto& spec : c.cams) {
            Object& o = make(spec.name);
            o.setTag(spec.tag);
            auto& cam = o.add<Camera>();
            cam.depth = spec.depth;
            cam.setEnabled(spec.enabled);
            o.setActive(spec.active);
        }
        Camera* cur = Camera::current(scene());
        // No live camera gives a null pointer, which becomes the empty name that the last case
        // expects.
        std::string got = cur ? cur->object().name() : "";
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The drawing camera and the UI's canvases are found among the live ones, not by a walk of
// the scene; a tie still goes by the scene's order, which need not be the order of making.
TEST_F(RenderDataTest, TiesGoByTheScenesOrderNotTheOrderOfMaking) {
    // Made first so that it is the first root. The walk then goes Holder, MadeSecond, MadeFirst,
    // the reverse of the order in which the two cameras were made.
    Object& holder = make("Holder");
    Object& late = make("MadeFirst");
    late.add<Camera>().depth = 1;
    Object& early = make("MadeSecond", &holder);  // under the first root: first in the walk
    early.add<Camera>().depth = 1;
    Camera& second = early.add<Camera>();  // an object's second camera is not looked at
    second.depth = 9;
    ASSERT_NE(Camera::current(scene()), nullptr);
    EXPECT_EQ(Camera::current(scene())->object().name(), "MadeSecond");
    early.setActive(false);
    EXPECT_EQ(Camera::current(scene())->object().name(), "MadeFirst");

    Object& uiLate = make("CanvasMadeFirst");
    uiLate.add<Canvas>();
    Object& uiEarly = make("CanvasMadeSecond", &holder);
    uiEarly.add<Canvas>();
    Object& top = make("OnTop");
    top.add<Canvas>().sortingOrder = 1;  // made before the next, drawn after it by its order
    Object& bottom = make("Beneath");
    bottom.add<Canvas>().sortingOrder = -1;
    std::vector<std::string> order;
    // Sorting order comes first and the scene walk settles ties: Beneath has -1, the two plain
    // canvases share 0 with the one under Holder ahead, and OnTop has 1.
    for (const UiElement& e : layoutUi(engine(), {1280, 720})) order.push_back(e.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"Beneath", "CanvasMadeSecond", "CanvasMadeFirst", "OnTop"}));
}

TEST_F(RenderDataTest, EachSceneBringsItsFogAndSkyWhileTheQualityLevelStays) {
    skytest::TempDir assets;
    std::filesystem::create_directories(assets.path() / "scenes");
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the engine starts and looks for scenes.
    std::ofstream(assets.path() / "scenes" / "a.json")
        << R"({"name": "A", "objects": [{"name": "Look", "components": [{"type": "RenderSettings",
            "fogEnabled": true, "fogStart": 0, "fogEnd": 3500, "skyColor": [0.1, 0.2, 0.3, 1]}]}]})";
    std::ofstream(assets.path() / "scenes" / "b.json")
        << R"({"name": "B", "objects": [{"name": "Look", "components": [{"type": "RenderSettings",
            "fogEnabled": false, "fogEnd": 200, "ambient": 0.8}]}]})";
    start({.assetDir = assets.path(), .overrides = {}});
    // Neither scene file mentions the quality level, so the value set here must survive both
    // loads.
    engine().render().qualityLevel = 2;
    ASSERT_TRUE(engine().loadSceneNow("A"));
    frames(1);
    EXPECT_TRUE(engine().render().fogEnabled);
    EXPECT_EQ(engine().render().fogEnd, 3500);
    EXPECT_EQ(engine().render().skyColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    // Game code owns the live values once the scene runs.
    engine().render().fogEnd = 900;
    frames(1);
    // The scene said 3500, so a settings component that wrote its values again each frame would
    // undo the 900.
    EXPECT_EQ(engine().render().fogEnd, 900);
    ASSERT_TRUE(engine().loadSceneNow("B"));
    frames(1);
    EXPECT_FALSE(engine().render().fogEnabled);
    // Loading the next scene replaces the 900 set by hand with that scene's own value.
    EXPECT_EQ(engine().render().fogEnd, 200);
    EXPECT_FLOAT_EQ(engine().render().ambient, 0.8f);
    EXPECT_EQ(engine().render().qualityLevel, 2);
}

}  // namespace
