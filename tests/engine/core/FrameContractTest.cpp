// The frame's order as the program map gives it, the fixed-step backlog cap, and which
// classes the per-frame hook lists hold.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Contact.h"
#include "engine/scene_io/SceneLoad.h"
#include "engine/tween/TweenSystem.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// The steps of a frame, in the order they must come.
enum Step {
    BeforeFrame,
    SceneSwap,
    FirstFrame,
    FixedHook,
    PhysicsContact,
    UpdateHook,
    RoutineResume,
    TweenDone,
    LateHook,
    Removal,
    AfterFrame,
    kStepCount
};
const char* const kStepNames[] = {"before frame",    "scene swap",     "first frame",    "fixed hook",
                                  "physics contact", "per-frame hook", "routine resume", "tween done",
                                  "late hook",       "removal",        "after frame"};

struct Event {
    uint64_t frame;
    Step step;
};
std::vector<Event> events;
Engine* probed = nullptr;

void note(Step s) {
    events.push_back({probed->clock().frameCount(), s});
}

class OrderPresenter : public FramePresenter {
  public:
    void beforeFrame(Engine&) override { note(BeforeFrame); }
    void afterFrame(Engine&) override { note(AfterFrame); }
};

// Kept across the load: every frame it starts a routine and a tween that end in the next.
class OrderDriver : public Component {
    SKY_COMPONENT(OrderDriver)
  public:
    Routine resumeNextFrame() {
        co_await nextFrame();
        note(RoutineResume);
    }
    void onFixedUpdate() override { note(FixedHook); }
    void onUpdate() override {
        note(UpdateHook);
        startRoutine(resumeNextFrame());
        engine().tweens().scale(object(), {2, 2, 2}, 0.001f).onComplete([] { note(TweenDone); }, this);
    }
    void onLateUpdate() override { note(LateHook); }
};
SKY_DESCRIBE(OrderDriver) {}

// In the loaded scene: heard when it is swapped in, started, touched and removed.
class OrderProbe : public Component {
    SKY_COMPONENT(OrderProbe)
  public:
    bool removeSelf = false;
    void onEnable() override { note(SceneSwap); }
    void onStart() override {
        note(FirstFrame);
        if (removeSelf) engine().remove(object());
    }
    void onTriggerEnter(const Contact&) override { note(PhysicsContact); }
    void onRemove() override { note(Removal); }
};
SKY_DESCRIBE(OrderProbe) {
    c.field("removeSelf", &OrderProbe::removeSelf);
}

class FrameOrderTest : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        ClassRegistry::get().add<OrderProbe>();
        std::filesystem::create_directories(assets_.path() / "scenes");
        std::ofstream(assets_.path() / "scenes" / "probe.json") << R"({"name": "Probe", "objects": [
            {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                            {"type": "OrderProbe"}]},
            {"name": "Mover", "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                                             {"type": "RigidBody", "isKinematic": true}]},
            {"name": "Gone", "components": [{"type": "OrderProbe", "removeSelf": true}]}]})";
        skytest::EngineOptions options;
        options.assetDir = assets_.path();
        start(options);
        probed = &engine();
        engine().setPresenter(&presenter_);
        events.clear();
    }
    void TearDown() override { engine().setPresenter(nullptr); }

    skytest::TempDir assets_;
    OrderPresenter presenter_;
};

TEST_F(FrameOrderTest, EveryStepOfAFrameComesInTheOrderOfTheProgramMap) {
    Object& kept = make("Driver");
    kept.add<OrderDriver>();
    engine().keepAcrossLoads(kept);
    auto load = engine().loadSceneAsync("Probe");
    // Frames of 0.03 s: at least one fixed step in each.
    for (int i = 0; i < 200 && !load->isDone(); ++i) frames(1, 0.03);
    ASSERT_TRUE(load->isDone());
    ASSERT_FALSE(load->failed());
    frames(1, 0.03);

    uint64_t swapFrame = 0;
    for (const Event& e : events)
        if (e.step == SceneSwap) swapFrame = e.frame;
    ASSERT_NE(swapFrame, 0u);
    std::vector<bool> seen(kStepCount, false);
    std::string order;
    for (const Event& e : events) {
        if (e.frame != swapFrame) continue;
        seen[e.step] = true;
        order += std::string(kStepNames[e.step]) + ", ";
    }
    for (int s = 0; s < kStepCount; ++s) EXPECT_TRUE(seen[s]) << kStepNames[s] << " missing: " << order;
    // Every frame, not only the one that swaps the scene in, keeps the order.
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i].frame != events[i - 1].frame) continue;
        EXPECT_LE(events[i - 1].step, events[i].step)
            << "frame " << events[i].frame << ": " << kStepNames[events[i - 1].step] << " before "
            << kStepNames[events[i].step];
    }
}

// ---- the fixed-step backlog cap

class StepCounter : public Component {
    SKY_COMPONENT(StepCounter)
  public:
    int steps = 0;
    void onFixedUpdate() override { ++steps; }
};
SKY_DESCRIBE(StepCounter) {}

TEST(FixedStepCap, ASlowFrameTakesAtMostTheCapAndDropsTheRest) {
    struct Case {
        double slowDt;
        int cap, stepsInSlowFrame, stepsInNextFrame;
    } cases[] = {
        {1.0, 8, 8, 1},     // 50 steps due, 8 taken, the other 42 dropped
        {1.0, 3, 3, 1},     // the cap is the engine's setting
        {0.1001, 8, 5, 1},  // under the cap: every step due
        {0.0199, 8, 0, 2},  // less than a step: it waits in the accumulator
    };
    for (const Case& c : cases) {
        skytest::TempDir data;
        EngineConfig cfg;
        cfg.dataDir = data.path();
        cfg.assetDir = skytest::gameAssets();
        cfg.maxFixedStepsPerFrame = c.cap;
        Engine e(cfg);
        e.resetScene("Steps");
        auto& counter = e.scene().createObject("Counter").add<StepCounter>();
        e.frame(c.slowDt);
        EXPECT_EQ(counter.steps, c.stepsInSlowFrame) << "dt " << c.slowDt << " cap " << c.cap;
        // The next ordinary frame takes what its own time (and an unfinished step) owes, no backlog.
        counter.steps = 0;
        e.frame(0.0201);
        EXPECT_EQ(counter.steps, c.stepsInNextFrame) << "after dt " << c.slowDt << " cap " << c.cap;
    }
}

// ---- which classes the hook lists hold

class NoHooks : public Component {
    SKY_COMPONENT(NoHooks)
};
SKY_DESCRIBE(NoHooks) {}

// Calls the base version on its way: still a class with its own hook.
class CallsBase : public Component {
    SKY_COMPONENT(CallsBase)
  public:
    int updates = 0;
    void onUpdate() override {
        Component::onUpdate();
        ++updates;
    }
};
SKY_DESCRIBE(CallsBase) {}

class LateOnly : public Component {
    SKY_COMPONENT(LateOnly)
  public:
    int lates = 0;
    void onLateUpdate() override { ++lates; }
};
SKY_DESCRIBE(LateOnly) {}

// Inherits its parent's hook without naming it.
class InheritsLate : public LateOnly {
    SKY_COMPONENT(InheritsLate)
};
SKY_DESCRIBE(InheritsLate) {}

uint8_t bit(FrameHook h) {
    return uint8_t(1u << int(h));
}

TEST(HookDetection, AClassHasTheHooksItOrAParentOverrides) {
    struct Case {
        const ClassInfo& info;
        uint8_t hooks;
    } cases[] = {
        {NoHooks::staticClassInfo(), 0},
        {CallsBase::staticClassInfo(), bit(FrameHook::Update)},
        {LateOnly::staticClassInfo(), bit(FrameHook::LateUpdate)},
        {InheritsLate::staticClassInfo(), bit(FrameHook::LateUpdate)},
        {StepCounter::staticClassInfo(), bit(FrameHook::FixedUpdate)},
        {OrderDriver::staticClassInfo(),
         uint8_t(bit(FrameHook::Update) | bit(FrameHook::FixedUpdate) | bit(FrameHook::LateUpdate))},
    };
    for (const Case& c : cases) EXPECT_EQ(int(c.info.hooks), int(c.hooks)) << c.info.name;
}

class HookListTest : public skytest::EngineFixture {};

TEST_F(HookListTest, AnOverrideThatCallsTheBaseKeepsItsHookEveryFrame) {
    auto& a = make("A").add<CallsBase>();
    auto& b = make("B").add<CallsBase>();
    auto& late = make("C").add<InheritsLate>();
    frames(5);
    EXPECT_EQ(a.updates, 5);
    EXPECT_EQ(b.updates, 5);
    EXPECT_EQ(late.lates, 5);
    auto& c = make("D").add<CallsBase>();  // one made after its class was seen running
    frames(2);
    EXPECT_EQ(c.updates, 2);
}

}  // namespace
