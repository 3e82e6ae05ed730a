/*
 * Drives IdleMotion through simulated seconds and frames, then compares the object's transform
 * with values worked out by hand. The spin is read back as a yaw angle, the pulse and drift as
 * local scale and position. Time scale and mouse input are set on the fixture's engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/anim/IdleMotion.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

class IdleMotionTest : public skytest::EngineFixture {};

float yawOf(const Object& o) {
    // The forward vector, turned by the local rotation, gives the angle from its x and z parts in
    // degrees, between -180 and 180. A spin past half a turn would read as negative.
    Vec3 f = std::as_const(o).transform().localRotation.rotate(Vec3::forward());
    return std::atan2(f.x, f.z) * 57.29578f;
}

TEST_F(IdleMotionTest, SpinsInGameTimeAndAPauseHoldsIt) {
    auto& o = make("Coin");
    auto& m = o.add<IdleMotion>();
    m.spinSpeed = 90;
    seconds(0.5);
    EXPECT_NEAR(yawOf(o), 45, 1.0);
    engine().clock().setTimeScale(0);
    seconds(1);
    EXPECT_NEAR(yawOf(o), 45, 1.0);
}

TEST_F(IdleMotionTest, PulsesAndDriftsAroundItsPlaceAndGoesBackWhenHidden) {
    auto& o = make("Ring");
    o.transform().localPosition = {1, 2, 3};
    o.transform().localScale = {2, 2, 2};
    o.setActive(false);
    auto& m = o.add<IdleMotion>();
    m.pulse = 0.5f;
    m.pulseRate = 1;
    m.drift = {1, 0, 0};
    m.driftRate = 1;
    o.setActive(true);
    seconds(0.25);  // a quarter: the drift at its far end, the pulse half way up
    EXPECT_NEAR(o.transform().localPosition.x, 2, 0.1);
    // Half way up a pulse of 0.5: 2 * (1 + 0.5 * 0.5) = 2.5.
    EXPECT_NEAR(o.transform().localScale.x, 2.5, 0.1);
    o.setActive(false);
    EXPECT_EQ(o.transform().localPosition, (Vec3{1, 2, 3}));
    EXPECT_EQ(o.transform().localScale, (Vec3{2, 2, 2}));
}

TEST_F(IdleMotionTest, ADragTurnsItByHandAndHoldsTheSpin) {
    auto& o = make("Turntable");
    auto& m = o.add<IdleMotion>();
    m.spinSpeed = 0;
    m.dragTurn = 360;
    auto& in = engine().input();
    in.setScreenSize({1000, 500});
    in.setMousePosition({100, 250});
    in.setMouseButton(0, true);
    // Frames run with the button down before the pointer moves, so the drag has a starting point.
    frames(2);
    in.setMousePosition({350, 250});  // a quarter of the width
    frames(2);
    EXPECT_NEAR(std::fabs(yawOf(o)), 90, 1.0);
    in.setMouseButton(0, false);
    frames(2);
    EXPECT_NEAR(std::fabs(yawOf(o)), 90, 1.0);
}

}  // namespace
