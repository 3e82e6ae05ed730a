/*
 * Each late update turns the bike's pose and speed into a wanted heading and position, eases both
 * through the shared lag, then writes the camera's transform. Calling snap() makes the next update
 * jump instead. A missing or inactive bike leaves the camera where it is.
 */
#include "kit/cameras/BikeChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

SKY_DESCRIBE(BikeChaseCamera) {
    c.field("target", &BikeChaseCamera::target)
        .field("cameraView", &BikeChaseCamera::cameraView)
        .field("smoothing", &BikeChaseCamera::smoothing);
}

namespace {
struct View {
    float near, far, height;
};
// Close, far and high; the distance grows with speed from `near` to `far`.
constexpr View kViews[] = {{4.5f, 6.5f, 1.8f}, {7, 9.5f, 2.8f}, {10, 12, 5}};
constexpr float kTopSpeed = 30;
}  // namespace

void BikeChaseCamera::snap() {
    lag_.snap();
}

void BikeChaseCamera::onLateUpdate() {
    Object* bike = target.get();
    if (!bike || !bike->activeInHierarchy()) return;
    const View& view = kViews[std::clamp(cameraView, 0, 2)];
    Transform& bt = bike->transform();
    Vec3 bp = bt.position();
    Vec3 vel{};
    if (auto* b = bike->get<RigidBody>()) vel = b->velocity;
    Vec3 flatVel{vel.x, 0, vel.z};
    float speed = flatVel.length();
    // Yaw only: never the lean or the pitch.
    float wantYaw = headingOf(bt.forward());
    float k = lag_.begin(*bike, engine().clock().deltaTime(), smoothing);
    float yaw = lag_.yaw(wantYaw, k);

    // Speed 15 is half of kTopSpeed, so view 0 sits 4.5 + 2 * 0.5 = 5.5 behind; beyond 30 the
    // clamp holds it at `far`.
    float dist = view.near + (view.far - view.near) * std::clamp(speed / kTopSpeed, 0.0f, 1.0f);
    Vec3 back = yawRotation(yaw).rotate(Vec3::forward());
    Vec3 at = lag_.position(bp - back * dist + Vec3{0, view.height, 0}, k);

    // Looks ahead along the eased heading, not the bike's own; the lead stops growing at 8.
    Vec3 aim = bp + Vec3{0, 1, 0} + back * std::min(speed * 0.3f, 8.0f);
    Transform& ct = object().transform();
    ct.setPosition(at);
    ct.setRotation(Quat::lookRotation(aim - at));
}

}  // namespace sky::kit
