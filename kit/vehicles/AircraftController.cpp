/*
 * Flies an aircraft by setting its rigid body's linear and angular velocity. onFixedUpdate packs
 * the current motion into a VehicleState, gets controls from controlsFor and hands them to fly.
 * There the stick moves the smoothed rates_, these and the bank give the next attitude, its nose
 * direction feeds the speed, and the velocity is bent toward that nose. speed_ is kept here and
 * not read back from the body, so a collision doesn't change it.
 */
#include "kit/vehicles/AircraftController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "kit/autopilot/Autopilot.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

SKY_DESCRIBE(AircraftController) {
    c.field("cruiseSpeed", &AircraftController::cruiseSpeed)
        .field("maxSpeed", &AircraftController::maxSpeed)
        .field("minSpeed", &AircraftController::minSpeed)
        .field("thrust", &AircraftController::thrust)
        .field("pitchRate", &AircraftController::pitchRate)
        .field("rollRate", &AircraftController::rollRate)
        .field("yawRate", &AircraftController::yawRate)
        .field("alignRate", &AircraftController::alignRate)
        .field("levelRate", &AircraftController::levelRate)
        .field("maxBank", &AircraftController::maxBank)
        .field("ceiling", &AircraftController::ceiling)
        .readOnly("speed", [](const AircraftController& a) { return a.speed(); });
}

RigidBody* AircraftController::body() {
    return object().get<RigidBody>();
}

void AircraftController::onCreate() {
    // Lift is part of the flight model; the body must not also fall.
    if (RigidBody* b = body()) b->useGravity = false;
    speed_ = cruiseSpeed;
}

void AircraftController::onStart() {
    startHeight_ = object().transform().position().y;
    started_ = true;
    if (RigidBody* b = body()) {
        b->useGravity = false;
        if (!b->isKinematic) b->velocity = object().transform().forward() * speed_;
    }
}

void AircraftController::onFixedUpdate() {
    RigidBody* b = body();
    if (!b || b->isKinematic) return;
    float dt = engine().clock().deltaTime();
    VehicleState s;
    s.kind = VehicleKind::Aircraft;
    s.self = &object();
    s.position = object().transform().position();
    s.velocity = b->velocity;
    s.forward = object().transform().forward();
    s.up = object().transform().up();
    s.minSpeed = minSpeed;
    s.cruiseSpeed = cruiseSpeed;
    s.turnRate = maxBank * kDegToRad;
    fly(controlsFor(engine(), s, dt), dt);
}

void AircraftController::fly(const VehicleControls& c, float dt) {
    RigidBody* b = body();
    if (!b || dt <= 0) return;
    // Covers a call to fly before onStart, so the ceiling is measured from the real height and not
    // from 0.
    if (!started_) {
        startHeight_ = object().transform().position().y;
        started_ = true;
    }
    Transform& t = object().transform();
    Quat q = t.rotation();
    Vec3 fwd = q.rotate(Vec3::forward()), up = q.rotate(Vec3::up()), right = q.rotate({1, 0, 0});

    // Controls move the body rates toward the stick; control loses bite when slow.
    float bite = std::clamp(speed_ / std::max(cruiseSpeed, 1.0f), 0.3f, 1.0f);
    float bank = std::asin(std::clamp(-right.y, -1.0f, 1.0f));  // positive: right wing down
    float pitchIn = std::clamp(c.pitch, -1.0f, 1.0f), rollIn = std::clamp(c.roll, -1.0f, 1.0f);
    // Above the ceiling the stick can push down harder than -0.3 but can't pull up.
    if (t.position().y > startHeight_ + ceiling) pitchIn = std::min(pitchIn, -0.3f);
    Vec3 want{pitchIn * pitchRate * kDegToRad * bite,
              std::clamp(c.yaw, -1.0f, 1.0f) * yawRate * kDegToRad * bite,
              rollIn * rollRate * kDegToRad * bite};
    // With levelRate 2, a bank of 0.5 rad asks for a roll rate of -1 rad/s, which fades as the
    // wings come level.
    if (std::fabs(rollIn) < 0.05f) want.z = -levelRate * bank;  // rolls itself level
    // With a step of 0.02 s the pitch and yaw rates change by at most 0.12 rad/s, roll by three
    // times that.
    float slew = 6 * dt;                                        // rad/s per step
    rates_.x += std::clamp(want.x - rates_.x, -slew, slew);
    rates_.y += std::clamp(want.y - rates_.y, -slew, slew);
    rates_.z += std::clamp(want.z - rates_.z, -slew * 3, slew * 3);

    // Bank turns the heading as a coordinated turn would (arcade: no slip to manage).
    float turnBank = std::clamp(bank, -maxBank * kDegToRad, maxBank * kDegToRad);
    // A steeper bank turns faster, a higher speed slower: 45 degrees at 60 m/s gives kGravity / 60
    // rad/s. The up.y factor fades the turn once up.y drops below 0.25 and ends it when inverted.
    float bankTurn =
        kGravity * std::tan(turnBank) / std::max(speed_, 1.0f) * std::clamp(up.y * 4, 0.0f, 1.0f);

    // The body axes come from q, before this step's turn; multiplying on the left rotates about
    // those fixed world directions.
    Quat next = Quat::axisAngle(right, -rates_.x * dt) * q;
    next = Quat::axisAngle(up, rates_.y * dt) * next;
    next = Quat::axisAngle(fwd, -rates_.z * dt) * next;
    next = Quat::axisAngle({0, 1, 0}, bankTurn * dt) * next;
    next = normalizedQuat(next);
    Vec3 nfwd = next.rotate(Vec3::forward());

    // Speed: thrust against drag and climbing; never below the minimum, so never a stall.
    float throttle = std::clamp(0.75f + 0.25f * (c.throttle - c.brake), 0.5f, 1.0f);
    // Chosen so that drag equals full thrust at maxSpeed in level flight. With neutral controls
    // the throttle is 0.75, so with a maxSpeed of 90 the speed settles near 78.
    float drag = thrust / std::max(maxSpeed * maxSpeed, 1.0f);
    float dv = throttle * thrust - drag * speed_ * speed_ - kGravity * nfwd.y;
    speed_ = std::clamp(speed_ + dv * dt, minSpeed, maxSpeed);

    // The flight path follows the nose.
    Vec3 dir = b->velocity.length() > 1 ? b->velocity.normalized() : nfwd;
    // The exponential keeps the share below 1 however long the step is: rate 4 and 0.02 s give
    // about 0.077.
    float k = 1 - std::exp(-alignRate * dt);
    dir = (dir + (nfwd - dir) * k).normalized();
    if (Vec3::dot(dir, nfwd) < 0.5f) dir = nfwd;  // after a knock, take the nose again
    b->velocity = dir * speed_;
    b->angularVelocity = angularVelocityToward(q, next, dt);
}

}  // namespace sky::kit
