/*
 * Tests mapControls, which turns the state of an Input, the on-screen buttons and an input mode
 * into one set of vehicle controls. In the first table each row prepares a new Input on a 1000 by
 * 600 screen, which is polled and mapped without naming a profile, so one key may move several
 * controls at once. The second table holds keys only, through a helper fixed to button mode, and
 * shows how a profile narrows what the same key does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "kit/input/VehicleControls.h"
#include "kit/support/HeldKeys.h"

using namespace sky;
using namespace sky::kit;

namespace {

// Every scheme fills the same struct; the mode decides what the screen and the pointer mean.
TEST(VehicleControlsMapping, EachModeFillsTheSameControls) {
    // The pointer positions in the rows depend on this size: x = 500 is the middle, and the wheel
    // and joystick touches lie left of it.
    const Vec2 screen{1000, 600};
    struct Case {
        const char* name;
        MobileInputMode mode;
        std::function<void(Input&)> setup;
        ScreenControls buttons;
        // Controls a row leaves out are expected to be 0 and are checked as well, so each row also
        // tells what its input must not move.
        VehicleControls expect;
    } cases[] = {
        {"no input", MobileInputMode::Buttons, [](Input&) {}, {}, {}},
        {"keys: throttle and right",
         MobileInputMode::Wheel,
         [](Input& in) {
             // Without a profile the bike and aircraft meanings apply together: w is throttle 1
             // and nose-down pitch -1, and right is steer 1 and roll 1.
             in.setHeld("w", true);
             in.setHeld("right", true);
         },
         {},
         {.throttle = 1, .steer = 1, .pitch = -1, .roll = 1}},
        {"keys: brake, yaw, lift",
         MobileInputMode::Joystick,
         [](Input& in) {
             in.setHeld("down", true);
             in.setHeld("q", true);
             // Space gives only lift here. Were it throttle too, as in the aircraft profile, it
             // would work against the brake, which is expected at a full 1.
             in.setHeld("space", true);
         },
         {},
         {.brake = 1, .pitch = 1, .yaw = -1, .lift = 1}},
        {"opposite keys cancel",
         MobileInputMode::Buttons,
         [](Input& in) {
             in.setHeld("a", true);
             in.setHeld("d", true);
         },
         {},
         {}},
        {"on-screen buttons count in button mode",
         MobileInputMode::Buttons,
         [](Input&) {},
         {.throttle = 1, .steer = -1},
         {.throttle = 1, .steer = -1, .roll = -1}},
        {"wheel mode: buttons are pedals, their steering is ignored",
         MobileInputMode::Wheel,
         [](Input&) {},
         {.throttle = 1, .steer = -1},
         {.throttle = 1}},
        {"wheel mode: a touch right of the wheel centre steers right",
         MobileInputMode::Wheel,
         [](Input& in) {
             // At this height and x = 350 the touch gives half a turn to the right; steer and roll
             // get the same 0.5, and the pedals stay untouched.
             in.setMousePosition({350, 300});
             in.setMouseButton(0, true);
         },
         {},
         {.steer = 0.5f, .roll = 0.5f}},
        {"wheel mode: the right half of the screen is not the wheel",
         MobileInputMode::Wheel,
         [](Input& in) {
             // Only x differs from the touch above. The result is 0 and not a full right turn, so
             // a touch outside the wheel is ignored rather than clamped to its edge.
             in.setMousePosition({800, 300});
             in.setMouseButton(0, true);
         },
         {},
         {}},
        {"joystick: pushed up and left",
         MobileInputMode::Joystick,
         [](Input& in) {
             // Written as offsets from the stick's centre at (150, 450): 45 to the left gives
             // steer -0.5, and 90 is enough for full deflection. Screen y grows downward, so 450 -
             // 90 is up, which means throttle 1 and pitch -1.
             in.setMousePosition({150 - 45, 450 - 90});
             in.setMouseButton(0, true);
         },
         {},
         {.throttle = 1, .steer = -0.5f, .pitch = -1, .roll = -0.5f}},
        {"gyro: device tilt steers",
         MobileInputMode::Gyro,
         [](Input& in) {
             // Only the x part steers, 2.45 giving 0.5; the much larger y part must not show up in
             // any control.
             in.setTilt({2.45f, -9.5f, 0});
         },
         {},
         {.steer = 0.5f, .roll = 0.5f}},
        {"gyro on the desktop: the mouse stands in for tilt",
         MobileInputMode::Gyro,
         [](Input& in) {
             // No tilt is set and no button is pressed: the pointer's distance from the middle is
             // enough, and 175 to the left gives -0.5.
             in.setMousePosition({500 - 175, 300});
         },
         {},
         {.steer = -0.5f, .roll = -0.5f}},
        {"gyro: the mouse near the centre is dead",
         MobileInputMode::Gyro,
         [](Input& in) {
             // Without a dead zone, 10 pixels at the rate of the row above would give about 0.03,
             // far more than the tolerance of the checks.
             in.setMousePosition({510, 300});
         },
         {},
         {}},
        {"gamepad: stick, triggers, right stick",
         MobileInputMode::Buttons,
         [](Input& in) {
             in.setGamepadConnected(true);
             in.setGamepadAxis(GamepadAxis::LeftX, 0.5f);
             in.setGamepadAxis(GamepadAxis::LeftY, -1);
             in.setGamepadAxis(GamepadAxis::TriggerRight, 0.75f);
             // Partly pulled triggers are not set off against each other: throttle 0.75 and brake
             // 0.25 both remain.
             in.setGamepadAxis(GamepadAxis::TriggerLeft, 0.25f);
             in.setGamepadAxis(GamepadAxis::RightX, -0.5f);
             // Pushing the right stick up reads -1 but must climb, so the sign is turned for lift;
             // LeftY goes into pitch with its sign unchanged.
             in.setGamepadAxis(GamepadAxis::RightY, -1);
         },
         {},
         {.throttle = 0.75f,
          .brake = 0.25f,
          .steer = 0.5f,
          .pitch = -1,
          .roll = 0.5f,
          .yaw = -0.5f,
          .lift = 1}},
        {"gamepad in gyro mode: the stick steers, the mouse does not",
         MobileInputMode::Gyro,
         [](Input& in) {
             in.setGamepadConnected(true);
             in.setGamepadAxis(GamepadAxis::LeftX, -0.5f);
             // The pointer is at the right edge, so if it still counted it would pull the steering
             // to the right, away from the stick's -0.5.
             in.setMousePosition({1000, 300});
         },
         {},
         {.steer = -0.5f, .roll = -0.5f}},
        {"gamepad unplugged: its last values are gone",
         MobileInputMode::Buttons,
         [](Input& in) {
             in.setGamepadConnected(true);
             in.setGamepadAxis(GamepadAxis::LeftX, 1);
             in.setGamepadConnected(false);
         },
         {},
         {}},
        {"everything together is still within range",
         MobileInputMode::Buttons,
         [](Input& in) {
             // Key, pad and on-screen button each ask for full throttle and full right steer; a
             // plain sum would be 3, and 1 is expected.
             in.setHeld("w", true);
             in.setHeld("right", true);
             in.setGamepadConnected(true);
             in.setGamepadAxis(GamepadAxis::TriggerRight, 1);
             in.setGamepadAxis(GamepadAxis::LeftX, 1);
         },
         {.throttle = 1, .steer = 1},
         {.throttle = 1, .steer = 1, .pitch = -1, .roll = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        in.setScreenSize(screen);
        c.setup(in);
        in.poll();
        VehicleControls got = mapControls(in, c.mode, c.buttons);
        // Each control has its own check, so a failure names the one that is off; the tolerance
        // leaves room for rounding in the pointer and tilt rows.
        EXPECT_NEAR(got.throttle, c.expect.throttle, 1e-4f);
        EXPECT_NEAR(got.brake, c.expect.brake, 1e-4f);
        EXPECT_NEAR(got.steer, c.expect.steer, 1e-4f);
        EXPECT_NEAR(got.pitch, c.expect.pitch, 1e-4f);
        EXPECT_NEAR(got.roll, c.expect.roll, 1e-4f);
        EXPECT_NEAR(got.yaw, c.expect.yaw, 1e-4f);
        EXPECT_NEAR(got.lift, c.expect.lift, 1e-4f);
    }
}

}  // namespace

namespace {

// Each vehicle form reads the keys and the pad its own way: Up is the bike's throttle and
// the aircraft's nose-down, space the aircraft's throttle and the helicopter's climb.
TEST(VehicleControlsMapping, EachFormHasItsOwnProfile) {
    // The keys of a row are held together, so it shows what a profile reads and what it ignores:
    // up is throttle 1 without pitch for the bike, and pitch -1 without throttle for the aircraft.
    struct Case {
        const char* name;
        ControlProfile profile;
        std::vector<const char*> keys;
        VehicleControls expect;
    } cases[] = {
        {"bike: up and right", ControlProfile::Bike, {"up", "right"}, {.throttle = 1, .steer = 1}},
        {"bike: space and q do nothing", ControlProfile::Bike, {"space", "q"}, {}},
        {"aircraft: up and right", ControlProfile::Aircraft, {"up", "right"}, {.pitch = -1, .roll = 1}},
        {"aircraft: space is throttle, shift brake", ControlProfile::Aircraft, {"space"}, {.throttle = 1}},
        {"aircraft: shift", ControlProfile::Aircraft, {"shift", "e"}, {.brake = 1, .yaw = 1}},
        {"helicopter: down, q and space",
         ControlProfile::Helicopter,
         {"down", "q", "space"},
         {.pitch = 1, .yaw = -1, .lift = 1}},
        {"any: every mapping at once",
         ControlProfile::Any,
         {"up", "space"},
         {.throttle = 1, .pitch = -1, .lift = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works here because held keys give only -1, 0 or 1, unlike the analog
        // inputs of the first table.
        EXPECT_EQ(skytest::controlsWithKeysHeld(c.keys, c.profile), c.expect);
    }
}

}  // namespace
