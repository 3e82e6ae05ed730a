#include "kit/cameras/AutoFollowCamera.h"

#include <algorithm>
#include <cmath>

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
    placed_ = false;
}

void AutoFollowCamera::onLateUpdate() {
    Object* t = target.get();
    if (!t) return;  // a cleared target leaves the camera where it is
    if (t != last_) placed_ = false;
    last_ = t;
    Transform& tt = t->transform();
    Quat q = tt.rotation();
    // Full attitude but only half the roll, so a hard bank does not spin the view.
    Vec3 fwd = q.rotate(Vec3::forward()), up = q.rotate(Vec3::up());
    Vec3 halfUp = (up + Vec3::up()).normalized();
    if (halfUp.length() < 0.5f) halfUp = Vec3::up();
    Quat wantRot = Quat::lookRotation(fwd, halfUp);
    Vec3 want = tt.position() - fwd * distance + halfUp * height;
    float dt = engine().clock().deltaTime();
    float k = placed_ ? 1 - std::exp(-dt / std::max(smoothing, 1e-3f)) : 1;
    position_ = placed_ ? Vec3::lerp(position_, want, k) : want;
    Vec3 lookDir = (tt.position() + fwd * 10.0f) - position_;
    Quat aim = Quat::lookRotation(lookDir, wantRot.rotate(Vec3::up()));
    rotation_ = aim;
    placed_ = true;
    object().transform().setPosition(position_);
    object().transform().setRotation(rotation_);
}

}  // namespace sky::kit
