// A background load does its work over several frames, shows it in its progress, and builds
// the templates a scene's starts instantiate before the scene is swapped in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/scene_io/SceneLoad.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

int made = 0, created = 0;

class Piece : public Component {
    SKY_COMPONENT(Piece)
  public:
    Piece() { ++made; }
    void onCreate() override { ++created; }
};
SKY_DESCRIBE(Piece) {}

class Placer : public Component {
    SKY_COMPONENT(Placer)
  public:
    TemplateRef piece;
    Object* placed = nullptr;
    void onStart() override { placed = engine().instantiate(piece.name); }
};
SKY_DESCRIBE(Placer) {
    c.field("piece", &Placer::piece).builtWhileLoading();
}

class BackgroundLoadTest : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        ClassRegistry::get().add<Piece>();
        ClassRegistry::get().add<Placer>();
        made = created = 0;
        auto dir = assets_.path();
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::string objects;
        for (int i = 0; i < 1000; ++i) objects += R"({"name": "O)" + std::to_string(i) + R"("},)";
        std::ofstream(dir / "scenes" / "big.json")
            << R"({"name": "Big", "objects": [)" << objects
            << R"({"name": "Placer", "components": [{"type": "Placer", "piece": "Piece"}]}]})";
        std::ofstream(dir / "templates" / "Piece.json")
            << R"({"name": "Piece", "components": [{"type": "Piece"}], "children": [{"name": "Child"}]})";
        start({.assetDir = dir, .overrides = {}});
    }
    skytest::TempDir assets_;
};

TEST_F(BackgroundLoadTest, ObjectsAreMadeOverSeveralFramesAndTheBarFollowsTheWork) {
    auto load = engine().loadSceneAsync("Big");
    std::vector<float> progress;
    while (!load->isDone() && progress.size() < 100) {
        frames(1);
        if (!load->isDone()) progress.push_back(load->progress());
    }
    ASSERT_TRUE(load->isDone());
    // 1001 objects at a few hundred a frame, after a frame that reads the file.
    EXPECT_GE(progress.size(), 1u + 1001u / SceneLoad::kUnitsPerFrame);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    // Each frame of building moves the bar; the last loading frame stands at 0.9.
    EXPECT_LT(progress[1], progress[2]);
    EXPECT_LT(progress[2], 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_EQ(scene().name(), "Big");
    EXPECT_NE(scene().findRoot("O999"), nullptr);
}

TEST_F(BackgroundLoadTest, ATemplateTheScenePlacesAtItsStartIsBuiltWhileLoading) {
    auto load = engine().loadSceneAsync("Big");
    while (!load->isDone()) {
        frames(1);
        if (!load->isDone()) {
            EXPECT_EQ(created, 0);  // built, but nothing of it runs yet
        }
    }
    EXPECT_EQ(made, 1);
    frames(1);
    EXPECT_EQ(made, 1);  // the start took the copy built ahead
    EXPECT_EQ(created, 1);
    auto* placer = scene().findRoot("Placer")->get<Placer>();
    ASSERT_NE(placer->placed, nullptr);
    EXPECT_NE(placer->placed->find("Child"), nullptr);
    // A second instance is built at once, as any other.
    engine().instantiate("Piece");
    EXPECT_EQ(made, 2);
}

}  // namespace
