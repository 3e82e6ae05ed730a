#pragma once
// The on-screen driving buttons: hold to throttle, brake and steer. The buttons sit in the
// bottom corners of the screen: left and right arrows in the bottom-left quarter (left
// half, right half of it), brake and throttle in the bottom-right quarter (likewise).
#include "engine/core/Component.h"
#include "kit/input/VehicleControls.h"

namespace sky::kit {

class DrivingButtons : public Component {
    SKY_COMPONENT(DrivingButtons)
  public:
    void onUpdate() override;
    void onDisable() override;

    ScreenControls held() const { return held_; }

  private:
    ScreenControls held_;
};

}  // namespace sky::kit
