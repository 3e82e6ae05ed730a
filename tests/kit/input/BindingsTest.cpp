/*
 * Tests the way from binding text to vehicle controls: text is parsed into a table of inputs per
 * action, and that table decides which held keys and pad inputs reach which control. The parse
 * cases check the resulting names, the number of actions set and the reported problems, and a
 * write followed by a parse must give the same table. The mapping cases then drive an Input
 * through parsed tables. The last test covers the capture queue of Input, where each step changes
 * the input state, polls, and looks at what was queued.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "kit/input/Bindings.h"
#include "kit/input/VehicleControls.h"
#include "kit/support/HeldKeys.h"

using namespace sky;
using namespace sky::kit;

namespace {

// Turns inputs into their names, so the tables can list expected keys as text; the order of the
// inputs counts in the comparison.
std::vector<std::string> names(const std::vector<BoundInput>& inputs) {
    std::vector<std::string> out;
    for (const auto& i : inputs) out.push_back(i.name());
    return out;
}

// Looks up an action's inputs by its enum value. The result is a reference into the table, so the
// table must outlive it.
const std::vector<BoundInput>& of(const Bindings& b, Action a) {
    return b[size_t(a)];
}

// A hand-made file is used as far as it is valid: each bad line is one problem with its
// line number, and leaves its action as it was.
TEST(BindingsFile, EachLineIsUsedAsFarAsItIsValid) {
    struct Problem {
        int line;
        // Only a part of the message, searched for in the full text, so a row need not repeat the
        // whole wording.
        const char* says;
    };
    struct Case {
        const char* name;
        const char* text;
        Action action;
        std::vector<std::string> expect;  // the action's inputs afterwards
        std::vector<Problem> problems;
        // Counts actions that got new inputs, not lines: a line whose keys are all refused adds 0,
        // and bike.left named on two lines counts once.
        int actionsSet;
    } cases[] = {
        {"empty file: defaults", "", Action::BikeThrottle, {"up", "w", "pad:righttrigger", "pad:a"}, {}, 0},
        {"comments and blank lines",
         "# keys\n\n   # more\n",
         Action::BikeBrake,
         {"down", "s", "pad:lefttrigger", "pad:x"},
         {},
         0},
        {"one action, names in any case",
         "Bike.Throttle = Up, M, PAD:Y\n",
         Action::BikeThrottle,
         {"up", "m", "pad:y"},
         {},
         1},
        {"a trailing comment, CRLF line ends",
         "bike.left = j # left\r\nbike.right = l\r\n",
         Action::BikeRight,
         {"l"},
         {},
         2},
        {"a stick half and a trigger",
         "helicopter.up = pad:righty-, pad:lefttrigger",
         Action::HeliUp,
         {"pad:righty-", "pad:lefttrigger"},
         {},
         1},
        {"an unknown key keeps the rest",
         "x\nbike.throttle = up, upp, w\n",
         Action::BikeThrottle,
         {"up", "w"},
         {{1, "no '='"}, {2, "unknown key \"upp\"; bike.throttle takes the rest"}},
         1},
        {"only unknown keys: the action keeps its own",
         "bike.brake = zz, pad:nothing",
         Action::BikeBrake,
         {"down", "s", "pad:lefttrigger", "pad:x"},
         {{1, "unknown key \"zz\", unknown pad input \"pad:nothing\"; bike.brake keeps its keys"}},
         0},
        {"an unknown action",
         "\n\nbike.jump = space\nbike.left = k",
         Action::BikeLeft,
         {"k"},
         {{3, "unknown action \"bike.jump\""}},
         1},
        {"nothing after '='",
         "aircraft.faster =  ",
         Action::AircraftFaster,
         {"space", "pad:righttrigger", "pad:a"},
         {{1, "names no key"}},
         0},
        {"the back key and fullscreen are kept",
         "aircraft.slower = escape, f11, pad:b, c",
         Action::AircraftSlower,
         {"c"},
         {{1, "escape is the back key, f11 switches fullscreen, pad:b is the back key"}},
         1},
        {"an action twice: the later line counts",
         "bike.left = j\nbike.left = h, h",
         Action::BikeLeft,
         {"h"},
         {{2, "named again"}},
         1},
        {"function and digit keys",
         "helicopter.down = f12, 0, f1",
         Action::HeliDown,
         {"f12", "0", "f1"},
         {},
         1},
        {"f13 is no key",
         "helicopter.down = f13",
         Action::HeliDown,
         {"shift", "c", "pad:righty+"},
         {{1, "unknown key \"f13\""}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no base table given, parsing starts from the defaults, which is why an action whose
        // line is refused is expected to show its default keys.
        ParsedBindings p = parseBindings(c.text);
        EXPECT_EQ(names(of(p.bindings, c.action)), c.expect);
        EXPECT_EQ(p.actionsSet, c.actionsSet);
        // This has to stop the test on a mismatch, because the loop below indexes both lists with
        // the same k.
        ASSERT_EQ(p.problems.size(), c.problems.size());
        for (size_t k = 0; k < c.problems.size(); ++k) {
            EXPECT_EQ(p.problems[k].line, c.problems[k].line);
            EXPECT_NE(p.problems[k].why.find(c.problems[k].says), std::string::npos) << p.problems[k].why;
        }
    }
}

// What the Keys panel saves reads back as the same bindings.
TEST(BindingsFile, WhatIsWrittenReadsBackTheSame) {
    ParsedBindings changed = parseBindings("bike.throttle = m, pad:y\nhelicopter.yawleft = pad:dpadleft\n");
    ASSERT_TRUE(changed.problems.empty());
    for (const Bindings& b : {defaultBindings(), changed.bindings}) {
        // The base is Bindings{} and not the defaults, so an action missing from the written text
        // cannot be filled in by its default and pass unnoticed.
        ParsedBindings again = parseBindings(writeBindings(b), Bindings{});
        EXPECT_TRUE(again.problems.empty());
        // The writer has to name every action, also those still at their defaults.
        EXPECT_EQ(again.actionsSet, int(kActionCount));
        EXPECT_EQ(again.bindings, b);
    }
}

// The defaults are the README's Controls table; a rebound key does the action instead.
TEST(BindingsMapping, ARemappedKeyDrivesAndTheOldOneNoLonger) {
    // Three actions are rebound and the others keep their defaults, so s still brakes: with m and
    // s held, throttle and brake cancel and the row expects both at 0.
    Bindings b = parseBindings("bike.throttle = m\naircraft.nosedown = i\nhelicopter.up = u\n").bindings;
    struct Case {
        const char* name;
        ControlProfile profile;
        std::vector<const char*> keys;
        VehicleControls expect;
    } cases[] = {
        {"bike: m is the throttle", ControlProfile::Bike, {"m"}, {.throttle = 1}},
        {"bike: up no longer is", ControlProfile::Bike, {"up"}, {}},
        {"bike: brake and the new throttle cancel", ControlProfile::Bike, {"m", "s"}, {}},
        {"aircraft: i pushes the nose down", ControlProfile::Aircraft, {"i"}, {.pitch = -1}},
        {"aircraft: m does nothing", ControlProfile::Aircraft, {"m"}, {}},
        {"helicopter: u climbs, space no longer", ControlProfile::Helicopter, {"u", "space"}, {.lift = 1}},
        {"any: the bike's throttle, the aircraft's pitch, the helicopter's lift",
         ControlProfile::Any,
         {"m", "i", "u"},
         {.throttle = 1, .pitch = -1, .lift = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controls are compared as a whole, so a row also fails when a key moves a control the
        // row does not list.
        EXPECT_EQ(skytest::controlsWithKeysHeld(c.keys, c.profile, b), c.expect);
    }
}

TEST(BindingsMapping, PadInputsFollowTheirBindings) {
    Bindings b = parseBindings("bike.throttle = pad:y\nbike.left = pad:dpadleft\n").bindings;
    Input in;
    in.setGamepadConnected(true);
    in.setGamepadButton(GamepadButton::Y, true);
    in.setGamepadButton(GamepadButton::DpadLeft, true);
    in.setGamepadAxis(GamepadAxis::TriggerRight, 1);  // no longer the throttle
    // A bound button counts as a full 1, and the left action enters steer with a minus sign, so
    // DpadLeft gives -1.
    EXPECT_EQ(mapControls(in, MobileInputMode::Buttons, {}, ControlProfile::Bike, b),
              (VehicleControls{.throttle = 1, .steer = -1}));
    // With the defaults the stick's halves add up to the stick, as before.
    Input stick;
    stick.setGamepadConnected(true);
    stick.setGamepadAxis(GamepadAxis::LeftX, -0.5f);
    stick.setGamepadAxis(GamepadAxis::LeftY, 0.75f);
    // Each half of an axis is bound to its own action: LeftX at -0.5 reaches only the roll-left
    // half and gives roll -0.5, and LeftY at 0.75 gives pitch 0.75.
    EXPECT_EQ(mapControls(stick, MobileInputMode::Buttons, {}, ControlProfile::Aircraft),
              (VehicleControls{.pitch = 0.75f, .roll = -0.5f}));
}

// While a screen waits for a new key, presses are queued for it and the back key reaches
// no one else.
TEST(InputCapture, NewPressesAreQueuedAndTheBackKeyIsTaken) {
    Input in;
    in.setHeld("up", true);
    in.poll();
    in.setCapturing(true);
    in.setHeld("m", true);
    in.poll();
    EXPECT_EQ(in.takeCaptured(), "m");  // up was held before: not a new press
    EXPECT_EQ(in.takeCaptured(), std::nullopt);
    // During capture a back press comes out of the queue as "back" while backPressed stays false,
    // so the waiting screen is the only one to see it.
    in.queueBack();
    in.poll();
    EXPECT_FALSE(in.backPressed());
    EXPECT_EQ(in.takeCaptured(), "back");
    in.setGamepadConnected(true);
    in.setGamepadButton(GamepadButton::Y, true);
    // A trigger is an axis, yet pushed to 1 it is queued as a press like a button. Both presses
    // fall into one poll and come out one by one, the button first.
    in.setGamepadAxis(GamepadAxis::TriggerLeft, 1);
    in.poll();
    EXPECT_EQ(in.takeCaptured(), "pad:y");
    EXPECT_EQ(in.takeCaptured(), "pad:lefttrigger");
    // Once capture is off, the same back press takes its normal way to backPressed and leaves
    // nothing in the queue.
    in.setCapturing(false);
    in.queueBack();
    in.poll();
    EXPECT_TRUE(in.backPressed());
    EXPECT_EQ(in.takeCaptured(), std::nullopt);
}

}  // namespace
