#include "kit/cameras/AutoFollowCamera.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

SKY_DESCRIBE(AutoFollowCamera) {
    c.field("target", &AutoFollowCamera::target)
        .field("distance", &AutoFollowCamera::distance)
        .field("height", &AutoFollowCamera::height)
        .field("smoothing", &AutoFollowCamera::smoothing);
}

void AutoFollowCamera::SetTarget(Object* object) {
    target = object;
    lag_.snap();
}

void AutoFollowCamera::onLateUpdate() {
    Object* t = target.get();
    if (!t) return;  // a cleared target leaves the camera where it is
    Transform& tt = t->transform();
    Quat q = tt.rotation();
    // Full attitude but only half the roll, so a hard bank does not spin the view.
    Vec3 fwd = q.rotate(Vec3::forward()), up = q.rotate(Vec3::up());
    Vec3 halfUp = (up + Vec3::up()).normalized();
    if (halfUp.length() < 0.5f) halfUp = Vec3::up();
    Quat wantRot = Quat::lookRotation(fwd, halfUp);
    float k = lag_.begin(*t, engine().clock().deltaTime(), smoothing);
    Vec3 at = lag_.position(tt.position() - fwd * distance + halfUp * height, k);
    Vec3 lookDir = (tt.position() + fwd * 10.0f) - at;
    object().transform().setPosition(at);
    object().transform().setRotation(Quat::lookRotation(lookDir, wantRot.rotate(Vec3::up())));
}

}  // namespace sky::kit
