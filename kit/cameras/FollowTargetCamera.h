#pragma once
// Follows `target` from behind at yaw only, lagged: the propeller aircraft and the
// helicopter's rig camera. Sits on the rig object it moves.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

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
    bool placed_ = false;
    Object* last_ = nullptr;
    Vec3 position_{};
    float yaw_ = 0;
};

}  // namespace sky::kit
