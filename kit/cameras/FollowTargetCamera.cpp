#include "kit/cameras/FollowTargetCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

SKY_DESCRIBE(FollowTargetCamera) {
    c.field("target", &FollowTargetCamera::target)
        .field("distance", &FollowTargetCamera::distance)
        .field("height", &FollowTargetCamera::height)
        .field("smoothing", &FollowTargetCamera::smoothing);
}

void FollowTargetCamera::onLateUpdate() {
    Object* t = target.get();
    if (!t) return;
    if (t != last_) placed_ = false;
    last_ = t;
    Transform& tt = t->transform();
    float dt = engine().clock().deltaTime();
    float k = placed_ ? 1 - std::exp(-dt / std::max(smoothing, 1e-3f)) : 1;
    yaw_ = wrapAngle(yaw_ + wrapAngle(headingOf(tt.forward()) - yaw_) * k);
    Vec3 back = yawRotation(yaw_).rotate(Vec3::forward());
    Vec3 want = tt.position() - back * distance + Vec3{0, height, 0};
    position_ = placed_ ? Vec3::lerp(position_, want, k) : want;
    placed_ = true;
    object().transform().setPosition(position_);
    object().transform().setRotation(Quat::lookRotation(tt.position() + back * 6.0f - position_));
}

}  // namespace sky::kit
