#pragma once
// Follows `target` from behind at yaw only, lagged: the propeller aircraft and the
// helicopter's rig camera. Sits on the rig object it moves.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "kit/cameras/FollowLag.h"

namespace sky::kit {

class FollowTargetCamera : public Component {
    SKY_COMPONENT(FollowTargetCamera)
  public:
    Ref<Object> target;
    float distance = 14;
    float height = 4;
    float smoothing = 0.3f;

    void onLateUpdate() override;

  private:
    FollowLag lag_;
};

}  // namespace sky::kit
