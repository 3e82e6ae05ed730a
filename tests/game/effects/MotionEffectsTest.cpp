/*
 * Runs the shine sweep, the look-at arrow and the two button pulses on bare objects and compares
 * their transforms at chosen moments. Three tests set the time scale to zero first, which proves
 * that those effects follow real time and go on while the game is paused. The rest cover what
 * happens around hiding, disabling and enabling: whether a pose is held, and from where the motion
 * goes on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "game/effects/BubbleFast.h"
#include "game/effects/ShineAnimation.h"
#include "game/effects/bubbleEffect.h"
#include "game/effects/myLookAt.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

class EffectsMotion : public skytest::EngineFixture {};

TEST_F(EffectsMotion, ShineSweepsLinearlyOnceEveryFiveSecondsWhilePaused) {
    engine().clock().setTimeScale(0);
    auto& o = make("Shine");
    o.setActive(false);  // set up as a scene would, before it first shows
    auto& s = o.add<ShineAnimation>();
    s.init_x_Value = -100;
    s.init_y_Value = 20;
    s.x_Value = 300;
    s.y_Value = 60;
    o.transform().localPosition = {-100, 20, 0};
    o.setActive(true);
    // (real seconds since activation, expected x, expected y)
    struct Step {
        double at;
        // The sweep starts after two seconds, lasts one and covers 400 in x and 40 in y. At 2.25 s
        // that gives -100 + 0.25 * 400 = 0 and 20 + 0.25 * 40 = 30. The next starts five seconds
        // later, at 7 s.
        float x, y;
    } steps[] = {
        {1.9, -100, 20},  // the lead-in
        {2.25, 0, 30},    // a quarter of the sweep, linear
        {2.9, 260, 56},   // nearly there
        {3.5, -100, 20},  // jumped back
        {6.9, -100, 20},  // four seconds of rest
        {7.25, 0, 30},    // the next sweep
        {8.5, -100, 20},
    };
    double now = 0;
    for (auto& st : steps) {
        SCOPED_TRACE(testing::Message() << "at " << st.at << " s");
        // The table counts from activation, so only the difference is advanced: 1.9 s, then 0.35
        // s, then 0.65 s.
        seconds(st.at - now);
        now = st.at;
        EXPECT_NEAR(o.transform().localPosition.x, st.x, 8);  // a frame of the sweep is 6.7
        EXPECT_NEAR(o.transform().localPosition.y, st.y, 2);
        EXPECT_EQ(o.transform().localPosition.z, 0);
    }
}

TEST_F(EffectsMotion, ArrowPointsItsForwardAxisAtTheTargetWithWorldUp) {
    struct Case {
        Vec3 arrow, target;
        // A turned parent shows that the arrow aims in world space; a rotation written as local
        // would be off by this yaw.
        float parentYaw;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 0},  {{0, 1, 0}, {0, 6, -5}, 0},    {{2, 0, 3}, {-3, 2, 7}, 0},
        {{0, 0, 0}, {0, -4, 4}, 90}, {{5, 5, 5}, {-20, 0, 1}, 135},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target.x << "," << c.target.y << "," << c.target.z);
        auto& parent = make("Bike");
        parent.transform().setLocalEuler({0, c.parentYaw, 0});
        auto& arrow = make("Arrow", &parent);
        arrow.transform().setPosition(c.arrow);
        auto& goal = make("Base");
        goal.transform().setPosition(c.target);
        arrow.add<myLookAt>().target = &goal;
        frames(1);
        Vec3 want = (c.target - c.arrow).normalized();
        Vec3 fwd = arrow.transform().forward();
        EXPECT_NEAR(fwd.x, want.x, 1e-4);
        EXPECT_NEAR(fwd.y, want.y, 1e-4);
        EXPECT_NEAR(fwd.z, want.z, 1e-4);
        // The arrow's right axis must stay level. That also holds for an arrow turned on its head,
        // so the sign of its up axis is checked as well.
        Vec3 right = arrow.transform().rotation().rotate({1, 0, 0});
        EXPECT_NEAR(right.y, 0, 1e-4) << "rolled";
        EXPECT_GT(arrow.transform().up().y, 0) << "upside down";
        engine().remove(parent);
        engine().remove(goal);
        // Lets a frame pass after the removals, before the next case builds objects under the same
        // names.
        frames(1);
    }
}

TEST_F(EffectsMotion, HiddenArrowKeepsItsOrientationAndReaimsWhenShown) {
    auto& arrow = make("Arrow");
    auto& ring = make("Ring");
    ring.transform().localPosition = {0, 0, 10};
    auto& look = arrow.add<myLookAt>();
    look.target = &ring;
    frames(1);
    arrow.setActive(false);
    ring.transform().localPosition = {10, 0, 0};
    frames(5);
    // The ring has moved to the x axis, but the hidden arrow still points along z, where the ring
    // was last seen.
    EXPECT_NEAR(arrow.transform().forward().z, 1, 1e-5);
    arrow.setActive(true);
    frames(1);
    EXPECT_NEAR(arrow.transform().forward().x, 1, 1e-5);
    look.target = nullptr;  // before a mode sets one: left alone, no error
    frames(2);
    EXPECT_NEAR(arrow.transform().forward().x, 1, 1e-5);
    EXPECT_FALSE(log_.contains("error"));
}

TEST_F(EffectsMotion, BubbleFastPulsesInRealTime) {
    engine().clock().setTimeScale(0);
    auto& o = make("Button");
    o.transform().localScale = {2, 2, 2};
    auto& b = o.add<BubbleFast>();
    // The first half of the pulse has an id as soon as the component is added; id2 is checked once
    // the shrinking half is over.
    EXPECT_NE(b.id1, 0);
    seconds(0.2);
    // Shrinks to 98 percent of the starting scale, 2 * 0.98 = 1.96, and not to a fixed size.
    EXPECT_NEAR(o.transform().localScale.x, 1.96f, 1e-4);
    EXPECT_NE(b.id2, 0);
    seconds(0.2);
    EXPECT_NEAR(o.transform().localScale.x, 2.0f, 1e-4);
    seconds(0.1);
    EXPECT_LT(o.transform().localScale.x, 2.0f);  // shrinking again
}

TEST_F(EffectsMotion, BubbleFastStopLeavesTheScaleAndRestartPulsesFromThere) {
    struct Case {
        const char* name;
        // Each half lasts 0.2 s, so 0.1 falls in the shrinking half and 0.3 in the growing one.
        double stopAt;  // seconds into the pulse: shrinking or growing
        std::function<void(BubbleFast&, bool)> set;
    } cases[] = {
        {"hidden while shrinking", 0.1, [](BubbleFast& b, bool on) { b.object().setActive(on); }},
        {"disabled while growing", 0.3, [](BubbleFast& b, bool on) { b.setEnabled(on); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& o = make("Button");
        auto& b = o.add<BubbleFast>();
        seconds(c.stopAt);
        c.set(b, false);
        float held = o.transform().localScale.x;
        // Makes sure the stop came in mid-pulse; at exactly 0.98 or 1 the checks below would prove
        // little.
        ASSERT_GT(held, 0.98f);
        ASSERT_LT(held, 1.0f);
        seconds(1);
        EXPECT_EQ(o.transform().localScale.x, held);
        c.set(b, true);
        seconds(0.2);
        // The held scale becomes the new full size: a pulse stopped at 0.99 now runs between
        // 0.9702 and 0.99 and does not return to 1.
        EXPECT_NEAR(o.transform().localScale.x, held * 0.98f, 1e-5);
        seconds(0.2);
        EXPECT_NEAR(o.transform().localScale.x, held, 1e-5);
        engine().remove(o);
        frames(1);
    }
}

TEST_F(EffectsMotion, BubbleEffectPulsesWhilePausedAndALaterEnableAddsNoSecondPulse) {
    engine().clock().setTimeScale(0);
    auto& o = make("OK");
    auto& b = o.add<bubbleEffect>();
    seconds(0.3);
    // Switched off and on halfway through the 0.6 s shrink. A restart would delay the low point of
    // 0.92, and a second pulse would shrink the scale further.
    b.setEnabled(false);
    b.setEnabled(true);
    seconds(0.3);
    EXPECT_NEAR(o.transform().localScale.x, 0.92f, 1e-4);
    seconds(0.3);
    EXPECT_NEAR(o.transform().localScale.x, 0.96f, 2e-3);  // half way back, sine in-out
    seconds(0.3);
    EXPECT_NEAR(o.transform().localScale.x, 1.0f, 1e-4);
    // 1.8 s in all, one full cycle of 1.2 s plus a shrinking half, so the low point is due again.
    seconds(0.6);
    EXPECT_NEAR(o.transform().localScale.x, 0.92f, 1e-4);
}

}  // namespace
