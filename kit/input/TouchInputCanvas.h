#pragma once
// The helicopter's on-screen controls: the left half of the screen is a stick for the
// collective and yaw, the right half a stick for pitch and roll (as the touch is dragged
// from where it went down). Only on the desktop with a mouse does one touch exist at a time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "kit/input/VehicleControls.h"

namespace sky::kit {

class TouchInputCanvas : public Component {
    SKY_COMPONENT(TouchInputCanvas)
  public:
    float stickRadius = 120;  // pixels of drag for a full deflection

    void onUpdate() override;
    void onDisable() override;

  private:
    bool dragging_ = false;
    Vec2 origin_{};
};

}  // namespace sky::kit
