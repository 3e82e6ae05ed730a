/*
 * Turns touches on four scene objects into the throttle, brake and steer of one screen slot, and
 * fades those objects in and out. Each frame onUpdate rebuilds the held values from the live
 * touches, settles whether the buttons show, then publishes the values with setScreenControls;
 * playerControls later adds the slots together. The first call to show(), made from onStart, must
 * find the scene's own alphas untouched, because every later fade overwrites them.
 */
#include "kit/input/DrivingButtons.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace sky::kit {

SKY_DESCRIBE(DrivingButtons) {
    c.field("left", &DrivingButtons::left)
        .field("right", &DrivingButtons::right)
        .field("brake", &DrivingButtons::brake)
        .field("throttle", &DrivingButtons::throttle)
        .readOnly("throttleHeld", [](const DrivingButtons& b) { return b.held().throttle; })
        .readOnly("brakeHeld", [](const DrivingButtons& b) { return b.held().brake; })
        .readOnly("steerHeld", [](const DrivingButtons& b) { return b.held().steer; })
        .readOnly("shown", [](const DrivingButtons& b) { return b.shown(); });
}

namespace {

// Keys and pad input that drive: any of them makes the keyboard or pad the last input.
bool drivingByKeysOrPad(const Input& in) {
    for (const char* k : {"up", "down", "left", "right", "w", "a", "s", "d", "q", "e", "space", "shift", "c"})
        if (in.held(k)) return true;
    if (!in.gamepadConnected()) return false;
    for (int a = 0; a < int(GamepadAxis::Count); ++a)
        if (in.gamepadAxis(GamepadAxis(a)) != 0) return true;
    for (int b = 0; b < int(GamepadButton::Count); ++b)
        if (in.gamepadHeld(GamepadButton(b))) return true;
    return false;
}

// Climbs from the hit object towards the root. A null o returns false at once, so a touch that hit
// nothing matches no button, not even an unset one.
bool within(const Object* o, const Object* button) {
    for (; o; o = o->parent())
        if (o == button) return true;
    return false;
}

}  // namespace

void DrivingButtons::show(bool on) {
    Object* buttons[] = {left.get(), right.get(), brake.get(), throttle.get()};
    // Read once, before the first write below. Read again after a hide, the drawn alphas would
    // come out as 0.01 and 0 and the buttons would stay invisible.
    if (!alphasRead_) {
        for (size_t i = 0; i < 4; ++i) {
            auto* img = buttons[i] ? buttons[i]->get<Image>() : nullptr;
            auto* label = buttons[i] ? buttons[i]->getInChildren<Text>(true) : nullptr;
            imageAlpha_[i] = img ? img->color.a : 0;
            labelAlpha_[i] = label ? label->color.a : 0;
        }
        alphasRead_ = true;
    }
    shown_ = on;
    // Hidden, a button is all but clear and still takes a touch, so the first touch on it
    // both acts and brings the pad back.
    for (size_t i = 0; i < 4; ++i) {
        if (!buttons[i]) continue;
        if (auto* img = buttons[i]->get<Image>()) img->color.a = on ? imageAlpha_[i] : 0.01f;
        if (auto* label = buttons[i]->getInChildren<Text>(true)) label->color.a = on ? labelAlpha_[i] : 0;
    }
}

void DrivingButtons::onStart() {
    show(engine().platform().isPhone());
}

void DrivingButtons::onUpdate() {
    const Input& in = engine().input();
    // Starts from zero each frame, so lifting a finger releases its control with no release to
    // track.
    ScreenControls held;
    bool touched = false;
    if (!in.touches().empty()) {
        auto elements = layoutUi(engine(), in.screenSize());
        for (const Touch& t : in.touches()) {
            if (t.ended) continue;
            Object* top = hitTest(elements, t.position).top;
            bool any = true;
            // Steering adds up: a finger on each side gives -1 + 1 = 0, and two on the left give
            // -2, which mapControls clamps to -1.
            if (within(top, left.get()))
                held.steer -= 1;
            else if (within(top, right.get()))
                held.steer += 1;
            else if (within(top, brake.get()))
                held.brake = 1;
            else if (within(top, throttle.get()))
                held.throttle = 1;
            else
                any = false;
            touched = touched || any;
        }
    }
    // On a phone onStart has shown the buttons and nothing here hides them.
    if (!engine().platform().isPhone()) {
        if (touched && !shown_)
            show(true);
        else if (shown_ && drivingByKeysOrPad(in))
            show(false);
    }
    held_ = held;
    setScreenControls(engine(), ScreenSlot::DrivingButtons, held_);
}

void DrivingButtons::onDisable() {
    // The slot keeps its last value until it is written again, so without this a button held at
    // the moment of disabling would go on driving.
    held_ = {};
    setScreenControls(engine(), ScreenSlot::DrivingButtons, held_);
}

}  // namespace sky::kit
