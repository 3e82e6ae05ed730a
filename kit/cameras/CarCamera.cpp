#include "kit/cameras/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/cameras/CarCameraSettings.h"
#include "kit/vehicles/CarVehicle.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

SKY_DESCRIBE(CarCamera) {
    c.field("target", &CarCamera::target)
        .field("distance", &CarCamera::distance)
        .field("height", &CarCamera::height)
        .field("smoothing", &CarCamera::smoothing);
}

SKY_DESCRIBE(CarCameraSettings) {
    c.field("distance", &CarCameraSettings::distance).field("height", &CarCameraSettings::height);
}

SKY_DESCRIBE(CarVehicle) {}

void CarCamera::onLateUpdate() {
    Object* car = target.get();
    if (!car || !car->activeInHierarchy() || !car->get<CarVehicle>()) return;
    float d = distance, h = height;
    if (auto* s = car->get<CarCameraSettings>()) {
        d = s->distance;
        h = s->height;
    }
    Transform& tt = car->transform();
    float dt = engine().clock().deltaTime();
    float k = placed_ ? 1 - std::exp(-dt / std::max(smoothing, 1e-3f)) : 1;
    yaw_ = wrapAngle(yaw_ + wrapAngle(headingOf(tt.forward()) - yaw_) * k);
    Vec3 back = yawRotation(yaw_).rotate(Vec3::forward());
    Vec3 want = tt.position() - back * d + Vec3{0, h, 0};
    position_ = placed_ ? Vec3::lerp(position_, want, k) : want;
    placed_ = true;
    object().transform().setPosition(position_);
    object().transform().setRotation(Quat::lookRotation(tt.position() + Vec3{0, 1, 0} - position_));
}

}  // namespace sky::kit
