#pragma once
// The car-style third-person camera: `distance` behind and `height` above its target,
// yaw only. It follows only objects carrying CarVehicle; the target's CarCameraSettings,
// when present, override distance and height.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "kit/cameras/FollowLag.h"

namespace sky::kit {

class CarCamera : public Component {
    SKY_COMPONENT(CarCamera)
  public:
    Ref<Object> target;
    float distance = 6;
    float height = 2;
    float smoothing = 0.2f;

    void onLateUpdate() override;

  private:
    FollowLag lag_;
};

}  // namespace sky::kit
