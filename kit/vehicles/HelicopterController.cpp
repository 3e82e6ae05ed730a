/*
 * Flies a helicopter by writing its rigid body's velocity and angular velocity. onFixedUpdate
 * fetches controls and passes them to fly, which first measures the height above the ground, since
 * that decides grounded_, the descent limit and the drag. Vertical speed then comes from the
 * collective and horizontal speed from the tilt. tilt_ and heading_ are kept between steps, and
 * the body is steered toward them.
 */
#include "kit/vehicles/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "kit/autopilot/Autopilot.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

SKY_DESCRIBE(HelicopterController) {
    c.field("climbRate", &HelicopterController::climbRate)
        .field("maxTilt", &HelicopterController::maxTilt)
        .field("tiltRate", &HelicopterController::tiltRate)
        .field("yawRate", &HelicopterController::yawRate)
        .field("maxSpeed", &HelicopterController::maxSpeed)
        .field("groundClearance", &HelicopterController::groundClearance)
        .readOnly("grounded", [](const HelicopterController& h) { return h.grounded(); })
        .readOnly("speed", [](const HelicopterController& h) { return h.speed(); });
}

namespace {
constexpr float kLandingSpeed = 2.5f;  // m/s: the most it sinks within a few metres of the ground
}

RigidBody* HelicopterController::body() {
    return object().get<RigidBody>();
}

float HelicopterController::speed() const {
    const RigidBody* b = object().get<RigidBody>();
    return b ? b->velocity.length() : 0;
}

void HelicopterController::onCreate() {
    if (RigidBody* b = body()) b->useGravity = false;
}

void HelicopterController::onFixedUpdate() {
    RigidBody* b = body();
    if (!b || b->isKinematic) return;
    float dt = engine().clock().deltaTime();
    VehicleState s;
    s.kind = VehicleKind::Helicopter;
    s.self = &object();
    s.position = object().transform().position();
    s.velocity = b->velocity;
    s.forward = object().transform().forward();
    s.up = object().transform().up();
    s.cruiseSpeed = maxSpeed;
    fly(controlsFor(engine(), s, dt), dt);
}

void HelicopterController::fly(const VehicleControls& c, float dt) {
    RigidBody* b = body();
    if (!b || dt <= 0) return;
    b->useGravity = false;
    Transform& t = object().transform();
    Vec3 p = t.position();
    if (!headingSet_) {
        heading_ = headingOf(t.forward());
        headingSet_ = true;
    }
    Vec3 v = b->velocity;

    // The ray starts 0.5 above the origin, so that is taken off again. With nothing hit within 60
    // m the height becomes 1e9, and no ground rule applies.
    auto ground = castPastSelf(engine(), object(), p + Vec3{0, 0.5f, 0}, {0, -1, 0}, 60);
    float height = ground ? ground->distance - 0.5f : 1e9f;
    grounded_ = height <= groundClearance + 0.15f;

    // Collective sets the climb rate; near the ground the descent slows so it sets down.
    float lift = std::clamp(c.lift, -1.0f, 1.0f);
    float climb = lift * climbRate;
    // The sink limit shrinks with height: with a clearance of 1 it is 2.5 m/s at 7 m and 1.25 at 4
    // m, but at least 0.3, so the descent doesn't stall short of the ground.
    if (climb < 0 && height < groundClearance + 6)
        climb = std::max(climb, -std::max(0.3f, kLandingSpeed * (height - groundClearance) / 6));
    if (grounded_ && lift <= 0) climb = 0;
    float vy = v.y + std::clamp(climb - v.y, -20 * dt, 20 * dt);
    // Below the clearance, sinking is replaced by a rise that covers 30% of the gap in one step:
    // at 0.8 of 1 that is 0.06 m, whatever dt is.
    if (height < groundClearance && vy < 0) vy = (groundClearance - height) / dt * 0.3f;

    // Cyclic tilts the rotor; the tilt pushes it along. On the ground nothing tilts.
    float step = tiltRate * dt;
    Vec2 wantTilt{std::clamp(c.roll, -1.0f, 1.0f) * maxTilt, std::clamp(-c.pitch, -1.0f, 1.0f) * maxTilt};
    if (grounded_ && lift <= 0) wantTilt = {};
    tilt_.x += std::clamp(wantTilt.x - tilt_.x, -step, step);
    tilt_.y += std::clamp(wantTilt.y - tilt_.y, -step, step);

    heading_ = wrapAngle(heading_ + std::clamp(c.yaw, -1.0f, 1.0f) * yawRate * kDegToRad * dt);
    Quat yawQ = yawRotation(heading_);
    Vec3 fwd = yawQ.rotate(Vec3::forward()), right = yawQ.rotate({1, 0, 0});
    // The push is kGravity times the tangent of the tilt, so 26.6 degrees gives about half of
    // kGravity.
    Vec3 push = (right * std::tan(tilt_.x * kDegToRad) + fwd * std::tan(tilt_.y * kDegToRad)) * kGravity;
    Vec3 flat{v.x, 0, v.z};
    flat += push * dt;
    float sp = flat.length();
    // In the air the loss at 22 m/s is about 5 m/s² (0.01 * 484 + 0.2). On the ground the square
    // term counts a hundredfold. The constant part brings a slow drift to a full stop.
    float dragLoss = (grounded_ ? (sp * sp + 2) : (0.01f * sp * sp + 0.2f)) * dt;
    sp = std::max(0.0f, sp - dragLoss);
    sp = std::min(sp, maxSpeed);
    flat = flat.normalized() * sp;

    b->velocity = {flat.x, vy, flat.z};
    Quat target = yawQ * Quat::axisAngle({1, 0, 0}, tilt_.y * kDegToRad) *
                  Quat::axisAngle({0, 0, 1}, -tilt_.x * kDegToRad);
    b->angularVelocity = angularVelocityToward(t.rotation(), normalizedQuat(target), dt) * 0.5f;
}

}  // namespace sky::kit
