#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneError.h"
#include "engine/tween/TweenSystem.h"
#include "game/takeoff/SequenceRunner.h"
#include "support/EngineFixture.h"

using namespace sky;
using takeoff::SequenceRunner;
using takeoff::SequenceSteps;

namespace {

class SequenceProbe : public Component {
    SKY_COMPONENT(SequenceProbe)
  public:
    Routine waitThenNote(std::vector<std::string>* trace, double s) {
        co_await waitSeconds(s);
        trace->push_back("other");
    }
};

SKY_DESCRIBE(SequenceProbe) {}

class SequenceRunnerTest : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        owner = &make("Owner").add<SequenceProbe>();
    }
    // A step's work: notes its name and the frames since the sequence started.
    std::function<void()> note(const std::string& name) {
        return [this, name] { trace.push_back(name + "@" + std::to_string(frame() - startFrame)); };
    }
    uint64_t frame() { return engine().clock().frameCount(); }
    std::function<TweenSystem::Builder()> scaleTween(float duration) {
        return [this, duration] { return engine().tweens().scale(owner->object(), {2, 2, 2}, duration); };
    }
    void play(SequenceSteps steps) {
        startFrame = frame();
        SequenceRunner::play(*owner, std::move(steps));
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& l : log_.lines())
            if (l.rfind("error:", 0) == 0) out.push_back(l);
        return out;
    }

    SequenceProbe* owner = nullptr;
    std::vector<std::string> trace;
    uint64_t startFrame = 0;
};

// Frames of 1/60 s: a wait of 0.5 s ends 30 frames on, a tween of 0.25 s 15 frames on, and
// one that ends at once completes a frame later.
TEST_F(SequenceRunnerTest, StepsRunInOrderEachAfterItsWaitOrItsTween) {
    play({
        {.run = note("a"), .wait = 0.5},
        {.run = note("b"), .tween = scaleTween(0.25f)},
        {.run = note("c")},  // goes straight on
        {.run = note("d"), .tween = scaleTween(-1)},
        {.run = note("e"), .wait = 0.25},
        {.run = note("f")},
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"a@0"})) << "the first step runs at once";
    frames(90);
    ASSERT_EQ(trace.size(), 6u);
    auto at = [&](size_t i) { return std::stoi(trace[i].substr(2)); };
    EXPECT_EQ(at(1), 30);
    EXPECT_EQ(at(2), at(1) + 15);
    EXPECT_EQ(at(3), at(2)) << "a step with neither tween nor wait goes straight on";
    EXPECT_EQ(at(4), at(3) + 1) << "a tween that ends at once completes a frame later";
    EXPECT_EQ(at(5), at(4) + 15);
    EXPECT_FLOAT_EQ(owner->object().transform().localScale.x, 2);
    EXPECT_TRUE(errors().empty());
}

// The waits that follow one another stay in one routine, so the sequence keeps its place
// among routines started after it (two fades on one image rely on that order).
TEST_F(SequenceRunnerTest, SuccessiveWaitsKeepTheSequenceAheadOfLaterRoutines) {
    play({
        {.wait = 0.1},
        {.wait = 0.1},
        {.run = [this] { trace.push_back("sequence"); }},
    });
    owner->startRoutine(owner->waitThenNote(&trace, 0.2));
    frames(20);
    EXPECT_EQ(trace, (std::vector<std::string>{"sequence", "other"}));
}

// The owner removed or hidden at a moment of the sequence a (wait) b (tween) c (wait, on a
// host) d: what still runs, and no host is left behind.
TEST_F(SequenceRunnerTest, RemovingOrHidingTheOwnerStopsWhatBelongsToIt) {
    struct Row {
        std::string what;
        double at;          // seconds after the start; < 0: left alone
        bool remove;        // else hidden
        std::string trace;  // the steps that ran
    };
    const std::vector<Row> rows = {
        {"left alone", -1, false, "abcd"},
        {"removed during the owner's wait", 0.25, true, "a"},
        {"hidden during the owner's wait", 0.25, false, "a"},
        {"removed during the tween", 0.75, true, "ab"},
        {"removed during the host's wait", 1.25, true, "abc"},
        {"hidden during the host's wait", 1.25, false, "abcd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start({});
        owner = &make("Owner").add<SequenceProbe>();
        std::string ran;
        auto step = [&ran](char c) { return [&ran, c] { ran += c; }; };
        play({
            {.run = step('a'), .wait = 0.5},
            {.run = step('b'), .tween = scaleTween(0.5f)},
            {.run = step('c'), .wait = 0.5, .host = "Host"},
            {.run = step('d')},
        });
        if (row.at >= 0) {
            frames(int(std::lround(row.at * 60)));
            if (row.remove)
                engine().remove(owner->object());
            else
                owner->object().setActive(false);
        }
        frames(150);
        EXPECT_EQ(ran, row.trace);
        EXPECT_EQ(scene().findRoot("Host"), nullptr) << "the host goes when its routine ends";
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(SequenceRunnerTest, AHostCarriesTheRestPastTheOwnersObjectBeingHidden) {
    Object* hostSeen = nullptr;
    play({
        {.run = [this] { owner->object().setActive(false); }},
        {.run = [&] { hostSeen = scene().findRoot("FadeHost"); }, .wait = 0.2, .host = "FadeHost"},
        {.run = note("after")},
    });
    ASSERT_NE(hostSeen, nullptr) << "a root object of the step's name runs it";
    EXPECT_TRUE(trace.empty());
    frames(20);
    EXPECT_EQ(trace, (std::vector<std::string>{"after@12"}));
    frames(2);
    EXPECT_EQ(scene().findRoot("FadeHost"), nullptr);
}

// A scene error in a step ends the sequence there, whether the step runs from a tween's
// completion or from a routine; the error is logged and the frame goes on.
TEST_F(SequenceRunnerTest, AStepThatFailsEndsTheSequence) {
    struct Row {
        std::string what;
        bool afterTween;
    };
    for (const Row& row : {Row{"after a wait", false}, Row{"after a tween", true}}) {
        SCOPED_TRACE(row.what);
        start({});
        log_.clear();
        owner = &make("Owner").add<SequenceProbe>();
        SequenceSteps steps;
        if (row.afterTween)
            steps.push_back({.tween = scaleTween(0.1f)});
        else
            steps.push_back({.wait = 0.1});
        steps.push_back({.run = [] { throw SceneError("no such object"); }, .wait = 0.1});
        steps.push_back({.run = note("never")});
        play(std::move(steps));
        frames(30);
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(errors().size(), 1u);
    }
}

TEST_F(SequenceRunnerTest, TheRoutineFormRunsWhenStartedAndStopsWithItsOwner) {
    Routine r = SequenceRunner::routine(*owner, {{.run = note("a"), .wait = 0.1}, {.run = note("b")}});
    frames(10);
    EXPECT_TRUE(trace.empty()) << "nothing runs before the routine is started";
    startFrame = frame();
    owner->startRoutine(std::move(r));
    EXPECT_EQ(trace, (std::vector<std::string>{"a@0"}));
    frames(10);
    EXPECT_EQ(trace.back(), "b@6");
}

}  // namespace
