#pragma once
// The on-screen driving buttons: hold to throttle, brake and steer. Each control acts
// through the button drawn for it: a touch reaches the top-most element under it, as a
// tap on the interface does, and counts when that is the button (or its label), so moving
// a button in the scene moves where it acts. On a phone they always show; on the desktop
// they show only while the last input came from a touch or the mouse on them, and keep
// out of the way of a player on the keyboard or a gamepad.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/input/VehicleControls.h"

namespace sky::kit {

class DrivingButtons : public Component {
    SKY_COMPONENT(DrivingButtons)
  public:
    Ref<Object> left, right, brake, throttle;

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

    ScreenControls held() const { return held_; }
    bool shown() const { return shown_; }

  private:
    void show(bool on);

    ScreenControls held_;
    bool shown_ = true;
    // The drawn alphas of each button's image and label, put back when shown again.
    std::array<float, 4> imageAlpha_{}, labelAlpha_{};
    bool alphasRead_ = false;
};

}  // namespace sky::kit
