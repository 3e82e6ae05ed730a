/*
 * Places the rig behind and above its target each late update, using the target's heading alone
 * and the shared lag for both heading and position; without a target the rig stays where it was.
 */
#include "kit/cameras/FollowTargetCamera.h"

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
    Transform& tt = t->transform();
    float k = lag_.begin(*t, engine().clock().deltaTime(), smoothing);
    Vec3 back = yawRotation(lag_.yaw(headingOf(tt.forward()), k)).rotate(Vec3::forward());
    Vec3 at = lag_.position(tt.position() - back * distance + Vec3{0, height, 0}, k);
    object().transform().setPosition(at);
    // The aim uses the eased heading, so the view swings round with the rig.
    object().transform().setRotation(Quat::lookRotation(tt.position() + back * 6.0f - at));
}

}  // namespace sky::kit
