// A background load does its work over several frames, shows it in its progress, and builds
// the templates a scene's starts instantiate before the scene is swapped in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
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
    bool underHolder = false;
    Object* placed = nullptr;
    void onStart() override {
        placed = engine().instantiate(piece.name, underHolder ? scene().findRoot("Holder") : nullptr);
    }
};
SKY_DESCRIBE(Placer) {
    c.field("piece", &Placer::piece).builtWhileLoading().field("underHolder", &Placer::underHolder);
}

std::vector<std::string> heard;

// Says what it hears, by its object's name.
class Hears : public Component {
    SKY_COMPONENT(Hears)
  public:
    void onCreate() override { heard.push_back(object().name() + ":create"); }
    void onEnable() override { heard.push_back(object().name() + ":enable"); }
};
SKY_DESCRIBE(Hears) {}

// Changes the tree while the scene wakes: grows a child of its own and hides a later root.
class Grower : public Component {
    SKY_COMPONENT(Grower)
  public:
    void onCreate() override {
        object().createChild("Grown").add<Hears>();
        scene().findRoot("B")->setActive(false);
    }
};
SKY_DESCRIBE(Grower) {}

class BackgroundLoadTest : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        ClassRegistry::get().add<Piece>();
        ClassRegistry::get().add<Placer>();
        ClassRegistry::get().add<Hears>();
        ClassRegistry::get().add<Grower>();
        heard.clear();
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
            << R"({"name": "Piece", "components": [{"type": "Piece"}, {"type": "BoxCollider", "size": [1, 1, 1]}],
                   "children": [{"name": "Child"}]})";
        std::ofstream(dir / "scenes" / "ground.json") << R"({"name": "Ground", "objects": [
            {"name": "Floor", "position": [0, -5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
            {"name": "Holder", "position": [10, 0, 0]},
            {"name": "Placer", "components": [{"type": "Placer", "piece": "Piece", "underHolder": true}]}]})";
        std::ofstream(dir / "scenes" / "nest.json") << R"({"name": "Nest", "objects": [
            {"name": "A", "components": [{"type": "Hears"}, {"type": "Grower"}],
             "children": [{"name": "A1", "components": [{"type": "Hears"}]}]},
            {"name": "B", "components": [{"type": "Hears"}],
             "children": [{"name": "B1", "components": [{"type": "Hears"}]}]},
            {"name": "C", "components": [{"type": "Hears"}]}]})";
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

TEST_F(BackgroundLoadTest, ASceneWakesInTreeOrderWhileItsCreationHooksChangeTheTree) {
    auto load = engine().loadSceneAsync("Nest");
    while (!load->isDone()) frames(1);
    // What a hook adds wakes at once and once; what it hides is created but not switched on.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"A:create", "A:enable", "Grown:create", "Grown:enable", "A1:create",
                                        "A1:enable", "B:create", "B1:create", "C:create", "C:enable"}));
}

bool hitsBelow(Engine& e, float x) {
    return e.physics().raycast({x, 20, 0}, {0, -1, 0}, 50).has_value();
}

TEST_F(BackgroundLoadTest, CollidersBuiltWhileLoadingAreFoundOnlyOnceTheSceneIsIn) {
    auto load = engine().loadSceneAsync("Ground");
    while (!load->isDone()) {
        EXPECT_FALSE(hitsBelow(engine(), 0)) << "the floor of a scene still loading";
        frames(1);
    }
    EXPECT_TRUE(hitsBelow(engine(), 0));
    // The template built ahead was placed under a moved holder: its box is found there.
    EXPECT_TRUE(hitsBelow(engine(), 10));
    auto hit = engine().physics().raycast({10, 20, 0}, {0, -1, 0}, 50);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    // Removing what was built ahead takes it out of the world.
    engine().remove(*scene().findRoot("Floor"));
    frames(1);
    EXPECT_FALSE(hitsBelow(engine(), 0));
}

}  // namespace
