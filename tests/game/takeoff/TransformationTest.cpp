#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/PathAnimation.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "game/takeoff/TakeOffRig.h"
#include "kit/cameras/AutoFollowCamera.h"
#include "kit/cameras/FollowTargetCamera.h"

using namespace sky;

namespace {

class Transformation : public skytest::TakeOffRig {
  public:
    sky::Component& member(const std::string& name) {
        if (name == "jet") return *jet;
        if (name == "propeller") return *propeller;
        return *heli;
    }
};

// What each member does where the three differ; everything else is the jet's behaviour.
struct MemberRow {
    std::string member;
    std::string aircraft;  // template root created at the swap
    bool fogAndClip;       // fog 0..3500 and far clip 3000 at the start
    bool releasedAtStart;  // the body is non-kinematic after the first frame
    bool startLog;         // "CarSiz Animation Start"
    bool scaleLogs;        // "SACALE Z" / "SACALE Y"
    float lift;            // total lift of the vehicle root before the swap
    double swapAt;         // seconds from the first frame to the aircraft's creation
    double blackHiddenAt;  // ... to the black screen hidden
    std::string fadeInLog;
    bool autoFollow;         // the rig's auto-follow camera (else its follow-target camera)
    std::string panel;       // flight panel shown at the swap
    bool driveCanvasHidden;  // 0.8 s after the swap
};

TEST_F(Transformation, MembersDifferFromTheJetOnlyWhereTheyShould) {
    const std::vector<MemberRow> rows = {
        {"jet", "JetPlane", true, false, true, true, 2.25f, 8.12, 8.92,
         "FadeAnimation CarSizeAnimation  ----- FadeIn", true, "JetControl", true},
        {"propeller", "PropellerPlane", true, true, false, true, 2.25f, 8.12, 8.92,
         "FadeAnimation CarSizeAnimation  ----- FadeIn", false, "PropellerControl", true},
        {"helicopter", "Helicopter", false, false, false, false, 0.5f, 3.67, 4.47,
         "FadeAnimation AirCraftAnimation  ----- FadeIn", false, "HeliControl", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        rebuild();
        engine().render().fogStart = 250;
        engine().render().fogEnd = 1100;
        float y0 = bike->transform().position().y;

        member(row.member).setEnabled(true);
        frames(1);
        double t0 = now();
        EXPECT_EQ(engine().render().fogEnd == 3500 && engine().render().fogStart == 0, row.fogAndClip);
        EXPECT_EQ(mainCamera->require<Camera>().farClip == 3000, row.fogAndClip);
        EXPECT_EQ(!body->isKinematic, row.releasedAtStart);
        EXPECT_EQ(hasLog("CarSiz Animation Start"), row.startLog);
        EXPECT_FALSE(controls->activeSelf());

        double swap = until([&] { return spawned(row.aircraft) != nullptr; });
        ASSERT_NE(spawned(row.aircraft), nullptr);
        EXPECT_NEAR(swap - t0, row.swapAt, 0.05);
        EXPECT_EQ(hasLog("SACALE Z"), row.scaleLogs);
        EXPECT_EQ(hasLog("SACALE Y"), row.scaleLogs);
        EXPECT_TRUE(hasLog(row.fadeInLog));
        EXPECT_NEAR(bike->transform().position().y - y0, row.lift, 1e-4);
        EXPECT_FALSE(bike->activeSelf());

        Object* aircraft = spawned(row.aircraft);
        EXPECT_EQ(aircraft->transform().position(), airSpawn->transform().position());
        EXPECT_TRUE(rig->activeSelf());
        auto& follow = rig->require<kit::AutoFollowCamera>();
        auto& chase = rig->require<kit::FollowTargetCamera>();
        EXPECT_EQ(follow.target.get() == aircraft && follow.enabled(), row.autoFollow);
        EXPECT_EQ(chase.target.get() == aircraft, !row.autoFollow);
        EXPECT_TRUE(scene().findPath("FlightCanvas/" + row.panel)->activeSelf());

        double hidden = until([&] { return !blackscreen->activeSelf(); });
        EXPECT_NEAR(hidden - t0, row.blackHiddenAt, 0.05);
        EXPECT_EQ(!driveCanvas->activeSelf(), row.driveCanvasHidden);
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

// The steps are operations of each member under their own names, reachable by name as the
// driver and buttons call them. Each does its own step only: the table chains them, so
// ScaleZ called alone jumps the scale and nothing follows.
TEST_F(Transformation, EachStepIsANamedOperationThatDoesOnlyItsOwnWork) {
    struct Row {
        std::string member;
        std::vector<std::string> ops;
    };
    const std::vector<std::string> fixedWing = {
        "ScaleZ", "ScaleY", "LeftWingPosition", "RightWingPosition", "GunPosition", "FadeAnimation"};
    const std::vector<Row> rows = {
        {"jet", fixedWing},
        {"propeller", fixedWing},
        {"helicopter", {"ScaleZ", "ScaleY", "HeliPropllerPosition", "startFaderRoutine", "FadeAnimation"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        rebuild();
        Component& c = member(row.member);
        const ClassInfo& info = c.classInfo();
        for (const auto& name : row.ops) {
            const OpInfo* op = info.op(name);
            ASSERT_NE(op, nullptr) << name;
            EXPECT_EQ(op->arity, 0u) << name;
        }
        const Vec3 s = row.member == "jet"         ? jet->carPosition
                       : row.member == "propeller" ? propeller->carScale
                                                   : heli->carScale;
        if (info.op("GunPosition")) info.op("GunPosition")->call(c, {});
        info.op("ScaleZ")->call(c, {});
        frames(2);
        EXPECT_EQ(bike->transform().localScale, (Vec3{s.x, 1, s.x}));
        seconds(3);
        EXPECT_EQ(bike->transform().localScale, (Vec3{s.x, 1, s.x})) << "no step follows";
        EXPECT_EQ(hasLog("SACALE Z"), row.member != "helicopter");
        EXPECT_FALSE(hasLog("SACALE Y"));
        EXPECT_FALSE(leftWing->activeSelf() || rightWing->activeSelf() || rotor->activeSelf());
        EXPECT_EQ(engine().tweens().count(), 0u);
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

TEST_F(Transformation, JetPanelHintOnlyWhileTheTutorialIsNew) {
    for (int tutorial : {0, 1}) {
        SCOPED_TRACE(tutorial);
        rebuild();
        setPref("Tutorial", tutorial);
        jet->setEnabled(true);
        until([&] { return spawned("JetPlane") != nullptr; });
        EXPECT_EQ(jetControl->require<PathAnimation>().enabled(), tutorial == 0);
    }
}

// At the swap both fades start on the black screen in one frame, the fade from black second:
// it writes last in every frame, so the screen is black at once and then clears.
TEST_F(Transformation, PairedFadesAtTheSwapClearTheScreen) {
    jet->setEnabled(true);
    until([&] { return spawned("JetPlane") != nullptr; });
    auto& img = blackscreen->require<Image>();
    std::vector<float> alpha;
    while (blackscreen->activeSelf() && alpha.size() < 120) {
        alpha.push_back(img.color.a);
        frames(1);
    }
    ASSERT_GE(alpha.size(), 40u);
    EXPECT_FLOAT_EQ(alpha.front(), 1.0f);
    for (size_t i = 1; i < alpha.size(); ++i) EXPECT_LT(alpha[i], alpha[i - 1]) << "frame " << i;
    EXPECT_LT(alpha.back(), 0.3f);
}

// The scale steps ease elastically: they overshoot on the way, yet start from exactly where
// the body stood and stop exactly on the target.
TEST_F(Transformation, ScaleStepsStartAndEndExactlyOnTheirValues) {
    struct Row {
        std::string member;
        Vec3 s;
    };
    for (const Row& row : {Row{"jet", {1.5f, 1.2f, 2}}, Row{"helicopter", {1.25f, 1.3f, 1.45f}}}) {
        SCOPED_TRACE(row.member);
        rebuild();
        member(row.member).setEnabled(true);
        std::vector<Vec3> trace;
        Object* pieces = row.member == "jet" ? leftWing : rotor;
        while (!pieces->activeSelf() && trace.size() < 600) {
            frames(1);
            trace.push_back(bike->transform().localScale);
        }
        ASSERT_TRUE(pieces->activeSelf());
        const Vec3 one{1, 1, 1}, flat{row.s.x, 1, row.s.x};
        EXPECT_EQ(trace.front(), one);
        // The first step ends exactly on s.x (the jump to the flat shape keeps its x and y in
        // the same frame), the flat shape holds until the last step starts from it, and that
        // step stops exactly on s.
        auto first = std::find(trace.begin(), trace.end(), flat);
        ASSERT_NE(first, trace.end());
        auto last = std::find_if(first, trace.end(), [&](const Vec3& v) { return !(v == flat); });
        ASSERT_NE(last, trace.end());
        EXPECT_GE(last - first, 2) << "the last step begins a frame after the jump";
        EXPECT_EQ(trace.back(), row.s);
        float peakX = 0, peakY = 0;
        for (auto it = trace.begin(); it != first; ++it) peakX = std::max(peakX, it->x);
        for (auto it = last; it != trace.end(); ++it) peakY = std::max(peakY, it->y);
        EXPECT_GT(peakX, row.s.x) << "elastic ease-out overshoots";
        EXPECT_GT(peakY, row.s.y) << "elastic ease-out overshoots";
    }
}

// Removing the bike or the aircraft while a step is under way ends that work quietly.
TEST_F(Transformation, RemovalMidSequenceEndsItQuietly) {
    struct Row {
        std::string when;
        std::function<bool(skytest::TakeOffRig&)> ready;
        bool removeAircraft;
        bool aircraftExpected;
    };
    std::vector<Row> rows = {
        {"during the first scale", [](auto&) { return true; }, false, false},
        {"during the wing slide", [this](auto&) { return leftWing->activeSelf(); }, false, false},
        {"while waiting for the fade", [this](auto&) { return rightWing->activeSelf(); }, false, false},
        {"aircraft just created", [this](auto&) { return spawned("JetPlane") != nullptr; }, true, true},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.when);
        rebuild();
        jet->setEnabled(true);
        frames(2);
        until([&] { return row.ready(*this); });
        engine().remove(row.removeAircraft ? *spawned("JetPlane") : *bike);
        frames(1);
        seconds(10);
        EXPECT_EQ(errors(), std::vector<std::string>{});
        EXPECT_EQ(engine().tweens().count(), 0u);
        if (!row.aircraftExpected) {
            EXPECT_EQ(spawned("JetPlane"), nullptr);
        }
        EXPECT_EQ(spawned("CarSizeAnimation.FadeAnimation"), nullptr) << "the routine's host is gone";
    }
}

TEST_F(Transformation, PauseHoldsTheWholeSequence) {
    jet->setEnabled(true);
    frames(1);
    double t0 = engine().clock().unscaledTime();
    seconds(3);
    engine().clock().setTimeScale(0);
    seconds(5);
    EXPECT_EQ(spawned("JetPlane"), nullptr);
    engine().clock().setTimeScale(1);
    while (!spawned("JetPlane") && engine().clock().unscaledTime() - t0 < 30) frames(1);
    EXPECT_NEAR(engine().clock().unscaledTime() - t0, 8.12 + 5, 0.06);
}

}  // namespace
