/*
 * Reads the target's pose, eases its heading and then its position through the shared lag, and
 * writes the result to the transform of the object it belongs to. A target that is missing,
 * inactive or without CarVehicle ends the update early, so the camera stays put. The settings and
 * vehicle components are described here too.
 */
#include "kit/cameras/CarCamera.h"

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
    // Read every update, so a changed setting shows on the next one.
    if (auto* s = car->get<CarCameraSettings>()) {
        d = s->distance;
        h = s->height;
    }
    Transform& tt = car->transform();
    float k = lag_.begin(*car, engine().clock().deltaTime(), smoothing);
    Vec3 back = yawRotation(lag_.yaw(headingOf(tt.forward()), k)).rotate(Vec3::forward());
    Vec3 at = lag_.position(tt.position() - back * d + Vec3{0, h, 0}, k);
    object().transform().setPosition(at);
    object().transform().setRotation(Quat::lookRotation(tt.position() + Vec3{0, 1, 0} - at));
}

}  // namespace sky::kit
