#pragma once
// Follows a flying target from behind with its full attitude (half its roll), lagged.
// Nothing happens until it has a target and is enabled. Sits on the rig object it moves.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "kit/cameras/FollowLag.h"

namespace sky::kit {

class AutoFollowCamera : public Component {
    SKY_COMPONENT(AutoFollowCamera)
  public:
    Ref<Object> target;
    float distance = 22;
    float height = 6;
    float smoothing = 0.25f;

    void SetTarget(Object* object);
    void onLateUpdate() override;

  private:
    FollowLag lag_;
};

}  // namespace sky::kit
