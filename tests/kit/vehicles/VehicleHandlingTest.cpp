/*
 * Drives a motorbike, two aircraft tunings and a helicopter through held controls and the
 * autopilot, and compares the resulting speed, position and attitude with bounds. Tests that loop
 * over cases run them on one engine: a new vehicle is placed further along x for each case and
 * switched off at the end of the pass. Held controls outlast both the step and the case, so a
 * value left from one case still acts in the next unless it is set again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/vehicles/VehicleFixture.h"
#include "support/EngineFixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

class BikeTest : public skytest::VehicleFixture {};

// Height is left out, so bobbing or dropping on the spot does not count as travel.
float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(BikeTest, ThrottleBrakeAndReverseOnFlatGround) {
    ground();
    auto& b = bike({0, 0, 0});
    Object& o = b.object();
    stepSeconds(1);
    EXPECT_NEAR(o.transform().position().y, 0, 0.1f) << "rests at its ride height";
    EXPECT_TRUE(b.grounded());

    hold("throttle", 1);
    stepSeconds(12);
    EXPECT_NEAR(b.speed(), b.topSpeed, 0.5f) << "full throttle reaches top speed and no more";
    EXPECT_GT(o.transform().position().z, 150);
    EXPECT_NEAR(o.transform().position().x, 0, 0.5f) << "straight ahead with no steering";
    EXPECT_NEAR(o.transform().position().y, 0, 0.15f) << "holds the road at speed";

    hold("throttle", 0);
    hold("brake", 1);
    // The same held brake does two jobs, so it is read twice: 1.5 s is about enough to stop from
    // top speed, and 3 s more lets the bike back up. Speed is signed, negative in reverse.
    stepSeconds(1.5f);
    EXPECT_NEAR(b.speed(), 0, 1.5f) << "brakes to a stop";
    stepSeconds(3);
    EXPECT_LT(b.speed(), -b.reverseSpeed * 0.9f) << "held brake at rest reverses";
    EXPECT_GE(b.speed(), -b.reverseSpeed - 0.01f);
}

TEST_F(BikeTest, TurnsTighterSlowThanFastAndLeansIntoTheTurn) {
    ground();
    struct Case {
        float speed;
        float minRadius, maxRadius;
    } cases[] = {{8, 6, 16}, {25, 20, 45}};
    // Zero lets the first case pass the comparison; the second, at 25 m/s, must then beat the
    // radius measured at 8 m/s.
    float lastRadius = 0;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        auto& b = bike({float(i++) * 300, 0, 0});
        b.topSpeed = c.speed;  // full throttle holds this speed
        hold("throttle", 1);
        // Steering is still at 1 from the previous case, so it has to be cleared or the run-up
        // would already be a turn.
        hold("steer", 0);
        stepSeconds(8);
        hold("steer", 1);
        stepSeconds(1);
        // Measure the circle: the farthest pair of points over one full turn.
        Vec3 start = b.object().transform().position();
        // Only distances from the start are taken: the farthest point of a circle from any point
        // on it lies opposite, so this maximum grows to the diameter.
        float far = 0;
        // Uses the widest allowed radius so that one full circle is covered even in the slowest
        // turn. At 8 m/s and 16 m that is 2 * 3.14159 * 16 / 8 = 12.57 s, or 628 steps of 0.02 s.
        // A tighter circle is ridden more than once, which leaves the maximum as it was.
        float period = 2 * 3.14159f * c.maxRadius / c.speed;
        for (int s = 0; s < int(period / 0.02f); ++s) {
            steps(1);
            far = std::max(far, flatDistance(start, b.object().transform().position()));
        }
        float radius = far / 2;
        EXPECT_GT(radius, c.minRadius);
        EXPECT_LT(radius, c.maxRadius);
        EXPECT_GT(radius, lastRadius) << "faster turns wider";
        lastRadius = radius;
        EXPECT_GT(b.lean(), 5) << "leans right into a right turn";
        EXPECT_LE(b.lean(), b.maxLean);
        // The y of the up vector is the cosine of the tilt, so 0.6 allows about 53 degrees from
        // vertical.
        EXPECT_GT(b.object().transform().up().y, 0.6f) << "still on its wheels";
        b.object().setActive(false);
    }
}

TEST_F(BikeTest, SetUprightWhereItLiesAfterAMomentOnItsSide) {
    ground();
    struct Case {
        const char* name;
        Quat lying;
    } cases[] = {
        // (On its side alone it rolls back by itself: its mass sits where the wheels touch.)
        {"upside down", Quat::euler({0, 0, 180})},
        {"upside down facing left", Quat::euler({0, -60, 180})},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& b = bike({float(i++) * 20, 0, 0});
        Object& o = b.object();
        o.transform().localRotation = c.lying;
        // Lifted to half a metre because the bike is upside down, with the side that was its top
        // now facing the ground.
        o.transform().localPosition = {o.transform().localPosition.x, 0.5f, 5};
        stepSeconds(0.5f);
        // Taken after the half second of settling, so the later distance check measures the
        // recovery and not the drop.
        Vec3 lyingAt = o.transform().position();
        EXPECT_LT(o.transform().up().y, 0.5f) << "not righted at once";
        EXPECT_EQ(b.recoveries(), 0);
        // Together with the first half second this runs one second past the recovery delay, and
        // the count must still be exactly one.
        stepSeconds(b.recoverSeconds + 0.5f);
        EXPECT_EQ(b.recoveries(), 1);
        EXPECT_GT(o.transform().up().y, 0.98f) << "upright again";
        EXPECT_LT(flatDistance(o.transform().position(), lyingAt), 1.0f) << "where it lay";
        float yaw = std::atan2(o.transform().forward().x, o.transform().forward().z) / 0.0174533f;
        // Heading comes from the rotated forward axis as atan2(x, z), 0 along +z and growing
        // toward +x, then into degrees. That works whatever the roll, where comparing Euler angles
        // could give different numbers for the same facing.
        float lyingYaw = std::atan2(c.lying.rotate({0, 0, 1}).x, c.lying.rotate({0, 0, 1}).z) / 0.0174533f;
        // A nose pointing almost straight up or down has no useful heading. The limit of 0.9 is
        // about 64 degrees of pitch; both cases here lie level, so both get the check.
        if (std::fabs(c.lying.rotate({0, 0, 1}).y) < 0.9f) {
            EXPECT_NEAR(yaw, lyingYaw, 5) << "facing the same way";
        }
        EXPECT_NEAR(o.transform().position().y, 0, 0.2f) << "on its wheels, not in the ground";
        hold("throttle", 1);
        stepSeconds(2);
        EXPECT_GT(b.speed(), 10) << "and rides on";
        hold("throttle", 0);
        o.setActive(false);
    }
}

// Ridden into a wall and held there with the throttle open, the bike is set back on its
// own track before the wall, facing the way it was going; braking against it is left alone.
TEST_F(BikeTest, StuckAgainstAWallWithTheThrottleOpenIsSetBackOnItsTrack) {
    ground();
    // The wall is 1 m thick around z = 40, so its near face is at 39.5, and it stands from the
    // ground up to 3 m.
    solid("Wall", {0, 1.5f, 40}, {30, 3, 1});
    auto& b = bike({0, 0, 0});
    Object& o = b.object();
    hold("throttle", 1);
    stepSeconds(6);
    EXPECT_EQ(b.unstuck(), 0) << "still riding into the wall, not yet stuck for long";
    // Stops on the very step that sets the bike back, so its position is read before the open
    // throttle carries it toward the wall again.
    for (int i = 0; i < 400 && b.unstuck() == 0; ++i) steps(1);
    ASSERT_EQ(b.unstuck(), 1);
    Vec3 p = o.transform().position();
    EXPECT_LT(p.z, 40 - 6.0f) << "well before the wall";
    EXPECT_GT(p.z, 20.0f) << "on its own track, not back at the start";
    EXPECT_NEAR(p.x, 0, 0.5f);
    EXPECT_GT(o.transform().forward().z, 0.98f) << "facing the way on";
    hold("throttle", 0);
    hold("brake", 1);
    // Three times the stuck delay gives a second set-back ample time to show up in the count.
    stepSeconds(b.stuckSeconds * 3);
    EXPECT_EQ(b.unstuck(), 1) << "at rest without throttle it is not stuck";
}

// While a dialog holds the controls nothing moves the vehicle; the hold ends with the
// dialog. A control held when the vehicle form changes stays silent until let go.
TEST_F(BikeTest, HeldControlsAndAFormChangeKeepHeldInputsOut) {
    ground();
    Object& dialog = make("Dialog");
    auto& b = bike({0, 0, 0});
    Object& o = b.object();
    holdControlsWhile(engine(), dialog, ControlHold::Still);
    hold("throttle", 1);
    autopilot(engine()).enabled = true;
    stepSeconds(2);
    EXPECT_LT(flatDistance(o.transform().position(), {0, 0, 0}), 0.2f) << "held: neither key nor autopilot";
    // The autopilot goes off before the dialog does, so any speed gained afterwards comes from the
    // throttle that was held all along.
    autopilot(engine()).enabled = false;
    dialog.setActive(false);
    stepSeconds(1);
    EXPECT_GT(b.speed(), 5) << "the dialog gone, the throttle acts";

    // Up held (throttle and nose down) through the change to an aircraft.
    hold("pitch", -1);
    // The bike leaves and the jet arrives with pitch still at -1, so the form changes under a held
    // control.
    o.setActive(false);
    auto& jet = flyer<AircraftController>("Jet", {0, 60, 0});
    stepSeconds(1);
    EXPECT_NEAR(jet.object().transform().forward().y, 0, 0.02f) << "the held key does not dive the jet";
    // One step with the control at zero is enough to count as letting go, and the next press then
    // acts.
    hold("pitch", 0);
    steps(1);
    hold("pitch", -1);
    stepSeconds(1);
    EXPECT_LT(jet.object().transform().forward().y, -0.2f) << "pressed again, it does";
}

// "Invert pitch" turns the player's pitch round (Up raises the nose); the throttle stays.
TEST_F(BikeTest, InvertedPitchTurnsTheKeysRound) {
    // Sets the raw key rather than using hold(), because the mapping from key to control is what
    // is under test. No frame runs in between, so playerControls must answer from the current key
    // and setting on each call.
    engine().input().setHeld("up", true);
    EXPECT_EQ(playerControls(engine()).pitch, -1);
    setPitchInverted(engine(), true);
    EXPECT_EQ(playerControls(engine()).pitch, 1);
    EXPECT_EQ(playerControls(engine()).throttle, 1);
    setPitchInverted(engine(), false);
    EXPECT_EQ(playerControls(engine()).pitch, -1);
    engine().input().setHeld("up", false);
}

TEST_F(BikeTest, RampJumpsLandUprightAndRideOn) {
    ground();
    // A 20 degree ramp 12 m long whose lip is 8 m down the road, then flat ground.
    float angle = 20 * 0.0174533f;
    float len = 12;
    // The length runs along the slope, so the lip stands 12 * sin 20° = 4.1 m high.
    float rise = len * std::sin(angle);
    struct Case {
        float approach;   // m/s
        float crossWind;  // steering held in the air
    } cases[] = {{15, 0}, {22, 0}, {28, 0}, {22, 1}, {22, -1}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.approach) + " m/s, steer " + std::to_string(c.crossWind));
        float x = float(i++) * 40;
        // Places the middle of the top face at half the rise, so the slope starts level with the
        // ground. The box is 1 m thick and tilted, so its centre lies 0.5 * cos 20° = 0.47 m
        // lower: 2.05 - 0.47 = 1.58 m.
        Object& ramp =
            solid("Ramp", {x, rise / 2 - 0.5f * std::cos(angle), 100}, {6, 1, len}, Quat::euler({-20, 0, 0}));
        auto& b = bike({x, 0, 0});
        b.topSpeed = c.approach;
        hold("throttle", 1);
        hold("steer", 0);
        bool flew = false;
        float airTime = 0;
        // 700 steps are 14 s; the slowest approach needs 100 / 15 = 6.7 s plus its run-up, which
        // leaves time to land and ride on.
        for (int s = 0; s < 700; ++s) {
            // Past the ramp's centre only, so a wheel leaving the road earlier is no jump.
            // Steering returns to 0 once the wheels touch.
            bool inAir = !b.grounded() && b.object().transform().position().z > 100;
            hold("steer", inAir ? c.crossWind : 0);
            steps(1);
            if (!b.grounded() && b.object().transform().position().z > 100) {
                flew = true;
                // Sums the airborne steps, so a bounce after landing adds to the time as well.
                airTime += 0.02f;
            }
        }
        EXPECT_TRUE(flew);
        EXPECT_GT(airTime, 0.5f) << "a real jump";
        EXPECT_GT(b.object().transform().up().y, 0.9f) << "landed upright";
        EXPECT_TRUE(b.grounded());
        EXPECT_EQ(b.recoveries(), 0) << "without being set upright";
        EXPECT_GT(b.speed(), c.approach * 0.5f) << "rides on";
        b.object().setActive(false);
        ramp.setActive(false);
    }
}

TEST_F(BikeTest, WheelsHoldTheRoadUnderACoinTrigger) {
    ground();
    // solid() tags the coin as floor too, so only the trigger flag tells it from road. It fills y
    // 0 to 1.6 and z 28 to 32: a wheel standing on it would lift the bike far past the 0.2 m
    // bound.
    Object& coin = solid("Coin", {0, 0.8f, 30}, {4, 1.6f, 4});
    coin.get<BoxCollider>()->isTrigger = true;
    auto& b = bike({0, 0, 0});
    hold("throttle", 1);
    float lowest = 10, highest = -10;
    for (int s = 0; s < 150; ++s) {
        steps(1);
        float y = b.object().transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Checked from the first step, with no time to settle, so a bike placed at y = 0 must
        // count as grounded at once.
        EXPECT_TRUE(b.grounded()) << "at z = " << b.object().transform().position().z;
    }
    EXPECT_GT(b.object().transform().position().z, 30);
    EXPECT_GT(lowest, -0.2f);
    EXPECT_LT(highest, 0.2f);
}

TEST_F(BikeTest, KinematicBikeIgnoresTheControls) {
    ground();
    auto& b = bike({0, 0, 0});
    // Set before the first step, so the body has no earlier motion to carry on with.
    b.object().get<RigidBody>()->isKinematic = true;
    hold("throttle", 1);
    stepSeconds(2);
    EXPECT_NEAR(b.object().transform().position().z, 0, 1e-3f);
}

class FlightTest : public skytest::VehicleFixture {
  protected:
    // Both presets set the same nine fields, so the flight bounds do not hang on the controller's
    // defaults. For scale, a level turn at cruise speed and full bank has radius v² / (g tan
    // bank): 60² / (9.81 * 2.48) = 148 m here, and about 69 m for the propeller preset.
    void jet(AircraftController& a) {
        a.cruiseSpeed = 60, a.maxSpeed = 90, a.minSpeed = 30, a.thrust = 12, a.pitchRate = 23,
        a.rollRate = 180, a.yawRate = 10, a.alignRate = 4, a.maxBank = 68;
    }
    void propeller(AircraftController& a) {
        a.cruiseSpeed = 35, a.maxSpeed = 50, a.minSpeed = 18, a.thrust = 6, a.pitchRate = 29,
        a.rollRate = 120, a.yawRate = 15, a.alignRate = 3, a.maxBank = 61;
    }
};

TEST_F(FlightTest, NeverSlowerThanTheMinimumSpeed) {
    struct Case {
        const char* name;
        bool isJet;
        float pitch, throttle, brake;
    } cases[] = {
        {"jet climbing with no throttle", true, 1, 0, 1},
        {"propeller climbing with no throttle", false, 1, 0, 1},
        {"propeller straight up and idle", false, 1, 0, 0},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& a = flyer<AircraftController>("Plane", {x, 200, 0});
        x += 1000;
        c.isJet ? jet(a) : propeller(a);
        hold("pitch", c.pitch);
        hold("throttle", c.throttle);
        hold("brake", c.brake);
        float slowest = 1e9f;
        for (int s = 0; s < 1000; ++s) {
            steps(1);
            // Leaves out the first three steps, so the start from the spawn point is not taken for
            // slow flight.
            if (s > 2) slowest = std::min(slowest, a.object().get<RigidBody>()->velocity.length());
        }
        EXPECT_GE(slowest, a.minSpeed - 0.01f);
        // Without an upper bound the test would pass for an aircraft that never came near its
        // limit. For the jet the slowest speed must fall between 29.99 and 33.
        EXPECT_LT(slowest, a.minSpeed + 3) << "it did get slow";
        EXPECT_GE(a.speed(), a.minSpeed);
        a.object().setActive(false);
    }
}

TEST_F(FlightTest, JetTurnsWiderThanThePropellerAircraftAndNeitherLosesHeight) {
    // The autopilot turns back toward a point far behind: the widest sideways excursion of
    // the U-turn is the turn's diameter.
    struct Case {
        const char* name;
        bool isJet;
        float minRadius, maxRadius;
    } cases[] = {{"jet", true, 110, 220}, {"propeller", false, 45, 110}};
    auto& pilot = autopilot(engine());
    pilot.enabled = true;
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& a = flyer<AircraftController>("Plane", {x, 300, 0});
        c.isJet ? jet(a) : propeller(a);
        Vec3 behind{x, 300, -5000};
        // The target is captured by value because the autopilot keeps this function after the loop
        // pass, and its local variable, have ended.
        pilot.provider = [behind](Engine&, const VehicleState&) {
            return AutopilotTarget{behind, {}, false};
        };
        float wide = 0, low = 1e9f, high = -1e9f;
        for (int s = 0; s < 1500; ++s) {
            steps(1);
            Vec3 p = a.object().transform().position();
            wide = std::max(wide, std::fabs(p.x - x));
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        EXPECT_GT(wide / 2, c.minRadius);
        EXPECT_LT(wide / 2, c.maxRadius);
        // The aircraft starts at z = 0, so this shows it has come back past its starting point.
        EXPECT_LT(a.object().transform().position().z, -200) << "turned round";
        EXPECT_GT(low, 250);
        EXPECT_LT(high, 350);
        a.object().setActive(false);
        x += 3000;
    }
}

TEST_F(FlightTest, HelicopterHoversClimbsAndLandsWithoutAKnock) {
    ground();
    auto& h = flyer<HelicopterController>("Heli", {0, 1, 0});
    stepSeconds(1);
    EXPECT_TRUE(h.grounded());
    EXPECT_NEAR(h.object().transform().position().y, 1, 0.3f);
    hold("lift", 1);
    stepSeconds(3);
    EXPECT_GT(h.object().transform().position().y, 20) << "climbs on the collective";
    hold("lift", 0);
    // Gives the climb a second to die away before the reference height is taken.
    stepSeconds(1);
    float hoverY = h.object().transform().position().y;
    stepSeconds(3);
    EXPECT_NEAR(h.object().transform().position().y, hoverY, 0.5f) << "no input holds height";
    hold("pitch", -1);  // stick forward
    stepSeconds(4);
    EXPECT_GT(h.object().transform().position().z, 20) << "tilting forward flies forward";
    EXPECT_NEAR(h.object().transform().position().y, hoverY, 2);
    hold("pitch", 0);
    hold("lift", -1);
    float fastestDown = 0;
    for (int s = 0; s < 1000; ++s) {
        steps(1);
        float vy = h.object().get<RigidBody>()->velocity.y;
        // Only the last stretch counts, from y = 3 down to the rest height of about 1; higher up
        // the descent may be faster. Falling makes vy negative, hence the sign change.
        if (h.object().transform().position().y < 3) fastestDown = std::max(fastestDown, -vy);
    }
    EXPECT_TRUE(h.grounded());
    EXPECT_NEAR(h.object().transform().position().y, 1, 0.3f);
    EXPECT_LT(fastestDown, 2) << "sets down gently";
    EXPECT_LT(h.object().get<RigidBody>()->velocity.length(), 0.5f) << "at rest on the ground";
}

}  // namespace
