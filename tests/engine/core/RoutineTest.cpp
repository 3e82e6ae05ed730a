#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Records when its routines resume.
class RoutineProbe : public Component {
    SKY_COMPONENT(RoutineProbe)
  public:
    std::vector<std::string>* trace = nullptr;

    Routine waitGame(std::string label, double s) {
        co_await waitSeconds(s);
        trace->push_back(label);
    }
    Routine waitReal(std::string label, double s) {
        co_await waitRealSeconds(s);
        trace->push_back(label);
    }
    Routine ticker(std::string label) {
        for (;;) {
            trace->push_back(label);
            co_await nextFrame();
        }
    }
    Routine outer(RoutineId inner) {
        co_await waitFor(inner);
        trace->push_back("outer");
    }
    // Starts a routine whose first step hides this object, stopping the routine that
    // started it while that one is still on the stack.
    Routine starter(Object* victim) {
        trace->push_back("starter before");
        startRoutine(hider(victim));
        trace->push_back("starter after");
        co_await nextFrame();
        trace->push_back("starter resumed");
    }
    Routine hider(Object* victim) {
        victim->setActive(false);
        co_return;
    }
    int updates = 0;
    bool startInUpdate = false;
    void onUpdate() override {
        if (startInUpdate && updates++ == 0) startRoutine(ticker("u"));
    }
};

SKY_DESCRIBE(RoutineProbe) {}

class RoutineTest : public skytest::EngineFixture {
  protected:
    RoutineProbe& probe(const std::string& name = "Probe") {
        auto& p = make(name).add<RoutineProbe>();
        p.trace = &trace;
        return p;
    }
    std::vector<std::string> trace;
};

TEST_F(RoutineTest, RoutinesStartedInOneFrameResumeInStartOrder) {
    auto& p = probe();
    // Different lengths, all over by the same frame: the start order decides.
    p.startRoutine(p.waitGame("c", 0.015));
    p.startRoutine(p.waitGame("a", 0.005));
    p.startRoutine(p.waitGame("b", 0.01));
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(RoutineTest, WaitEndsOnTheFrameItsTimeIsReachedNotBefore) {
    auto& p = probe();
    p.startRoutine(p.waitGame("done", 0.5));
    frames(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(trace.empty());
    frames(1);  // exactly 0.5 s: sums of 1/60 must not push the wait a frame late
    EXPECT_EQ(trace.size(), 1u);
}

// Passes skip the routines while all of them wait on game time that has not come: a wait
// begun between passes, or inside a step, must still end on its own frame.
TEST_F(RoutineTest, AShortWaitBegunWhileALongOneWaitsEndsOnTime) {
    auto& p = probe();
    p.startRoutine(p.waitGame("long", 1.0));
    frames(10);
    p.startRoutine(p.waitGame("short", 0.1));
    frames(5);
    EXPECT_TRUE(trace.empty());
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"short"}));
    frames(43);
    EXPECT_EQ(trace.size(), 1u);
    frames(1);  // frame 60: one second since "long" began
    EXPECT_EQ(trace, (std::vector<std::string>{"short", "long"}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsWhileRealWaitsRun) {
    auto& p = probe();
    engine().clock().setTimeScale(0);
    p.startRoutine(p.waitGame("game", 0.2));
    p.startRoutine(p.waitReal("real", 0.2));
    seconds(1.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"real"}));
    engine().clock().setTimeScale(1);
    seconds(0.3);
    EXPECT_EQ(trace, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, HidingTheOwnerStopsItsRoutinesForGood) {
    auto& p = probe("Hidden");
    auto& host = probe("Host");
    p.startRoutine(p.ticker("hidden"));
    host.startRoutine(host.ticker("host"));  // a longer-lived host keeps going
    frames(2);
    p.object().setActive(false);
    frames(3);
    p.object().setActive(true);
    frames(3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "hidden"), 3);  // start + 2 frames
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "host"), 9);
}

TEST_F(RoutineTest, HidingAParentStopsRoutinesBelowIt) {
    auto& parent = make("Parent");
    auto& p = parent.createChild("Child").add<RoutineProbe>();
    p.trace = &trace;
    p.startRoutine(p.ticker("child"));
    parent.setActive(false);
    parent.setActive(true);
    frames(3);
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(RoutineTest, RemovingTheOwnerEndsItsRoutines) {
    auto& p = probe();
    p.startRoutine(p.ticker("t"));
    engine().remove(p.object());
    frames(3);  // removal comes at the end of the first frame, after that frame's resume
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(RoutineTest, WaitingForAnotherRoutine) {
    auto& p = probe();
    RoutineId inner = p.startRoutine(p.waitGame("inner", 0.1));
    p.startRoutine(p.outer(inner));
    frames(20);
    EXPECT_EQ(trace, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineTest, ARoutineStoppedUnderItsOwnStepEndsWhenTheStepReturns) {
    auto& p = probe();
    p.startRoutine(p.starter(&p.object()));
    frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"starter before", "starter after"}));
}

TEST_F(RoutineTest, NextFrameMeansTheNextFrameWhereverTheRoutineStarted) {
    auto& p = probe();
    p.startInUpdate = true;
    frames(1);  // first frame: started in the update hook, runs to its first wait
    EXPECT_EQ(trace.size(), 1u);
    frames(1);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(RoutineTest, NoRoutineStartsOnAHiddenObject) {
    auto& p = probe();
    p.object().setActive(false);
    EXPECT_EQ(p.startRoutine(p.ticker("t")), 0u);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log_.contains("warning: A routine cannot start on a hidden object ('Probe', RoutineProbe)"));
}

TEST_F(RoutineTest, RepeatingTimerFiresAfterDelayThenEveryIntervalWhileShown) {
    auto& p = probe();
    int calls = 0;
    p.repeat(0.1, 0.5, [&] { ++calls; });
    seconds(0.05);
    EXPECT_EQ(calls, 0);
    seconds(0.1);
    EXPECT_EQ(calls, 1);
    seconds(1.0);  // at 0.6 and 1.1
    EXPECT_EQ(calls, 3);
    p.object().setActive(false);
    seconds(2.0);
    EXPECT_EQ(calls, 3);
}

}  // namespace
