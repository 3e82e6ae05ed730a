#pragma once
// The small motions that show an object is alive: a steady spin about a local axis, a
// pulse of its scale and a drift to and fro, each around the pose it had when it became
// active. Game time, so a pause holds it; a zero rate leaves that motion out. With
// `dragTurn`, a finger dragged across the screen turns the object by hand, and the spin
// waits while the finger is down.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class IdleMotion : public Component {
    SKY_COMPONENT(IdleMotion)
  public:
    Vec3 spinAxis{0, 1, 0};
    float spinSpeed = 0;  // degrees per second
    float pulse = 0;      // share of the scale added at the top of a pulse
    float pulseRate = 0;  // pulses per second
    Vec3 drift{0, 0, 0};  // local offset at the far end of a drift
    float driftRate = 0;  // drifts (there and back) per second
    float dragTurn = 0;   // degrees about spinAxis per screen width dragged; 0: no dragging

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

  private:
    Vec3 basePosition_{}, baseScale_{1, 1, 1};
    Quat baseRotation_{};
    float elapsed_ = 0;
    float spinAngle_ = 0;  // degrees, wrapped
    bool dragging_ = false;
    float lastX_ = 0;
};

}  // namespace sky
