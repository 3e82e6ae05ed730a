#pragma once
// The bike's chase camera: behind and above the bike, following its yaw only (never its
// lean or pitch), pulled back as speed grows. Camera view 0 is close, 1 far, 2 high.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "kit/cameras/FollowLag.h"

namespace sky::kit {

class BikeChaseCamera : public Component {
    SKY_COMPONENT(BikeChaseCamera)
  public:
    Ref<Object> target;
    int cameraView = 0;
    float smoothing = 0.15f;  // seconds

    void onLateUpdate() override;
    // Puts the camera at its wanted pose at once (after a spawn).
    void snap();

  private:
    FollowLag lag_;
};

}  // namespace sky::kit
