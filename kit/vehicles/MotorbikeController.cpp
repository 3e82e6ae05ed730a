#include "kit/vehicles/MotorbikeController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "kit/autopilot/Autopilot.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

SKY_DESCRIBE(MotorbikeController) {
    c.field("cameraView", &MotorbikeController::cameraView)
        .field("topSpeed", &MotorbikeController::topSpeed)
        .field("reverseSpeed", &MotorbikeController::reverseSpeed)
        .field("acceleration", &MotorbikeController::acceleration)
        .field("brakeDeceleration", &MotorbikeController::brakeDeceleration)
        .field("coastDeceleration", &MotorbikeController::coastDeceleration)
        .field("turnRadiusSlow", &MotorbikeController::turnRadiusSlow)
        .field("turnRadiusFast", &MotorbikeController::turnRadiusFast)
        .field("maxLean", &MotorbikeController::maxLean)
        .field("wheelbase", &MotorbikeController::wheelbase)
        .field("wheelRadius", &MotorbikeController::wheelRadius)
        .field("rideHeight", &MotorbikeController::rideHeight)
        .field("suspensionTravel", &MotorbikeController::suspensionTravel)
        .field("recoverSeconds", &MotorbikeController::recoverSeconds)
        .field("stuckSeconds", &MotorbikeController::stuckSeconds)
        .readOnly("speed", [](const MotorbikeController& b) { return b.speed(); })
        .readOnly("grounded", [](const MotorbikeController& b) { return b.grounded(); })
        .readOnly("lean", [](const MotorbikeController& b) { return b.lean(); })
        .readOnly("recoveries", [](const MotorbikeController& b) { return b.recoveries(); })
        .readOnly("unstuck", [](const MotorbikeController& b) { return b.unstuck(); })
        .readOnly("tilt", [](const MotorbikeController& b) {
            // Degrees between the bike's up and the world's.
            float y = b.object().transform().up().y;
            return std::acos(std::clamp(y, -1.0f, 1.0f)) / kDegToRad;
        });
}

namespace {
constexpr float kRayLift = 1.5f;         // wheel rays start well above the road: short rays miss huge boxes
constexpr float kSpring = 220;           // 1/s², road-holding spring per unit mass
constexpr float kDamper = 22;            // 1/s
constexpr float kSteerRate = 1 / 0.22f;  // full lock in 0.22 s
constexpr float kCentreRate = 1 / 0.10f;
constexpr float kOnSideCos = 0.5f;    // more than 60 degrees from upright
constexpr float kFastTurnSpeed = 30;  // m/s at which the turn is `turnRadiusFast` wide
constexpr float kTrackSpacing = 2;    // m between remembered track points
constexpr size_t kTrackPoints = 24;
constexpr float kSetBack = 7;      // m: how far before the obstacle a stuck bike is set
constexpr float kStuckMoves = 1;   // m: moving less than this counts as not moving
}  // namespace

void MotorbikeController::onCreate() {
    if (RigidBody* b = body()) b->freezeRotation = false;
}

RigidBody* MotorbikeController::body() {
    return object().get<RigidBody>();
}

void MotorbikeController::onFixedUpdate() {
    RigidBody* b = body();
    if (!b || b->isKinematic) return;
    VehicleState s;
    s.kind = VehicleKind::Bike;
    s.self = &object();
    s.position = object().transform().position();
    s.velocity = b->velocity;
    s.forward = object().transform().forward();
    s.up = object().transform().up();
    s.cruiseSpeed = topSpeed;
    drive(controlsFor(engine(), s, engine().clock().deltaTime()), engine().clock().deltaTime());
}

void MotorbikeController::placeOnGround(Vec3 p, float yaw) {
    Transform& t = object().transform();
    auto ground = castPastSelf(engine(), object(), p + Vec3{0, 2, 0}, {0, -1, 0}, 6);
    if (ground) p.y = ground->point.y + rideHeight;
    t.setPosition(p);
    t.setRotation(yawRotation(yaw));
    if (RigidBody* b = body()) {
        b->velocity = {};
        b->angularVelocity = {};
    }
    sideSeconds_ = 0;
    lean_ = 0;
    speed_ = 0;
    heading_ = yaw;
}

void MotorbikeController::setUpright() {
    Transform& t = object().transform();
    float yaw = headingOf(t.forward());
    if (std::fabs(t.forward().y) > 0.95f) yaw = headingOf(t.up() * -1.0f);
    placeOnGround(t.position(), yaw);
    ++recoveries_;
}

bool MotorbikeController::watchStuck(const VehicleControls& c, float dt) {
    Vec3 p = object().transform().position();
    auto flatDistance = [](const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.length(); };
    if (grounded_ && (track_.empty() || flatDistance(p, track_.back().position) >= kTrackSpacing)) {
        track_.push_back({p, heading_});
        if (track_.size() > kTrackPoints) track_.pop_front();
    }
    if (c.throttle < 0.5f || flatDistance(p, stuckAnchor_) > kStuckMoves) {
        stuckAnchor_ = p;
        stuckFor_ = 0;
        return false;
    }
    stuckFor_ += dt;
    if (stuckFor_ < stuckSeconds) return false;
    // Back along the bike's own track to the first point well before where it stands.
    while (!track_.empty() && flatDistance(p, track_.back().position) < kSetBack) track_.pop_back();
    TrackPoint back{p - yawRotation(heading_).rotate(Vec3::forward()) * kSetBack, heading_};
    if (!track_.empty()) back = track_.back();
    placeOnGround(back.position, back.heading);
    stuckAnchor_ = object().transform().position();
    stuckFor_ = 0;
    ++unstuck_;
    log::info("Motorbike " + object().name() + " was stuck; set back on its way");
    return true;
}

void MotorbikeController::effects(const Vec3& p, const Vec3& fwd, const Vec3& v, float throttle, float dt) {
    Particles& fx = engine().render().particles;
    if (!grounded_) {
        airSeconds_ += dt;
        fallSpeed_ = std::max(fallSpeed_, -v.y);
        return;
    }
    if (airSeconds_ > 0.35f) {
        fx.emit(ParticleEffect::Dust, p, {v.x * 0.3f, 0, v.z * 0.3f}, std::clamp(fallSpeed_ / 6, 0.6f, 2.f));
        if (fallSpeed_ > 7)
            if (Camera* cam = Camera::current(engine().scene()))
                cam->shake(std::min(fallSpeed_ / 6, 3.f), 0.35f);
    }
    airSeconds_ = fallSpeed_ = 0;
    if (throttle > 0.1f && ++exhaustStep_ % 3 == 0)
        fx.emit(ParticleEffect::Exhaust, p - fwd * 0.9f + Vec3{0, 0.45f, 0}, fwd * -2);
}

void MotorbikeController::drive(const VehicleControls& c, float dt) {
    RigidBody* b = body();
    if (!b || dt <= 0) return;
    Transform& t = object().transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    Vec3 up = q.rotate(Vec3::up()), fwd = q.rotate(Vec3::forward());
    Vec3 v = b->velocity;
    if (watchStuck(c, dt)) return;

    // Lying on its side: limp until the moment has passed, then upright where it lies.
    if (up.y < kOnSideCos) {
        sideSeconds_ += dt;
        grounded_ = false;
        if (sideSeconds_ >= recoverSeconds) setUpright();
        return;
    }
    sideSeconds_ = 0;

    // Two wheel rays along the world down, from above the axles.
    float reach = kRayLift + rideHeight + suspensionTravel;
    Vec3 flat = Vec3{fwd.x, 0, fwd.z}.normalized();
    if (flat.length() < 0.5f) flat = Vec3{0, 0, 1};
    Vec3 normal{};
    float compression = 0;
    int down = 0;
    for (float side : {0.5f, -0.5f}) {
        Vec3 origin = p + flat * (side * wheelbase) + Vec3{0, kRayLift, 0};
        auto hit = castPastSelf(engine(), object(), origin, {0, -1, 0}, reach + 2);
        if (hit && hit->distance > reach) hit.reset();
        if (!hit) continue;
        ++down;
        normal += hit->normal;
        compression += (kRayLift + rideHeight) - hit->distance;
    }
    grounded_ = down > 0;
    effects(p, flat, v, c.throttle, dt);

    // Steering eases in and back out, as a rider's hands would.
    float want = std::clamp(c.steer, -1.0f, 1.0f);
    float rate =
        (std::fabs(want) < std::fabs(steerSmoothed_) || want * steerSmoothed_ < 0) ? kCentreRate : kSteerRate;
    float step = rate * dt;
    steerSmoothed_ += std::clamp(want - steerSmoothed_, -step, step);

    // The heading is our own state: deriving it from the lagging body each step would
    // halve every turn. It follows the body again after a knock or a spin.
    float bodyYaw = headingOf(flat);
    if (!headingSet_ || std::fabs(wrapAngle(bodyYaw - heading_)) > 0.35f) heading_ = bodyYaw;
    headingSet_ = true;
    float yaw = heading_;
    if (grounded_) {
        normal = (normal / float(down)).normalized();
        if (normal.y < 0.3f) normal = Vec3::up();
        compression /= float(down);
        Vec3 along = (flat - normal * Vec3::dot(flat, normal)).normalized();
        float s = Vec3::dot(v, along);

        // Speed: throttle pulls less near the top, brake stops then reverses, coasting rolls out.
        float throttle = clamp01(c.throttle), brake = clamp01(c.brake);
        if (throttle > 0 && s > -0.5f) {
            float pull = acceleration * (1 - 0.5f * std::clamp(s / topSpeed, 0.0f, 1.0f));
            s = std::min(s + pull * throttle * dt, std::max(s, topSpeed));
        } else if (brake > 0) {
            if (s > 0.5f)
                s = std::max(0.0f, s - brakeDeceleration * brake * dt);
            else
                s = std::max(s - acceleration * 0.5f * brake * dt, -reverseSpeed);
        }
        if (throttle > 0 && s < -0.5f) s = std::min(0.0f, s + brakeDeceleration * throttle * dt);
        if (throttle == 0 && brake == 0) {
            float roll = coastDeceleration * dt;
            s = std::fabs(s) <= roll ? 0 : s - std::copysign(roll, s);
        }
        s = std::clamp(s, -reverseSpeed, topSpeed);

        // Turning: the radius grows with speed so the bike never flips in a turn.
        float speedShare = std::clamp(std::fabs(s) / kFastTurnSpeed, 0.0f, 1.0f);
        float radius =
            turnRadiusSlow + (turnRadiusFast - turnRadiusSlow) * speedShare * std::sqrt(speedShare);
        float yawRate = std::fabs(s) < 0.3f ? 0 : steerSmoothed_ * s / radius;
        yaw = wrapAngle(yaw + yawRate * dt);
        heading_ = yaw;

        // Hold the road: a damped spring along the ground normal, the rest of the motion
        // along the heading (no sideways slide).
        float vn = Vec3::dot(v, normal);
        vn += (kSpring * compression - kDamper * vn) * dt;
        Vec3 heading = yawRotation(yaw).rotate(Vec3::forward());
        Vec3 newAlong = (heading - normal * Vec3::dot(heading, normal)).normalized();
        b->velocity = newAlong * s + normal * vn;

        float leanWant = std::atan(s * s / (kGravity * radius)) / kDegToRad * steerSmoothed_;
        leanWant = std::clamp(leanWant, -maxLean, maxLean);
        lean_ += (leanWant - lean_) * 0.2f;
        Quat target = Quat::lookRotation(newAlong, normal) * Quat::axisAngle({0, 0, 1}, -lean_ * kDegToRad);
        b->angularVelocity = angularVelocityToward(q, normalizedQuat(target), dt) * 0.5f;
        b->drag = 0.2f;
        speed_ = s;
    } else {
        // In the air: keep the heading, let the nose follow the arc gently and shed spin,
        // so a jump comes down on its wheels.
        Vec3 flatVel{v.x, 0, v.z};
        float climb = std::atan2(v.y, std::max(flatVel.length(), 1.0f));
        climb = std::clamp(climb, -0.5f, 0.5f) * 0.5f;
        Quat target = yawRotation(yaw) * Quat::axisAngle({1, 0, 0}, -climb);
        lean_ *= 0.9f;
        target = target * Quat::axisAngle({0, 0, 1}, -lean_ * kDegToRad);
        b->angularVelocity = angularVelocityToward(q, normalizedQuat(target), dt) * 0.15f;
        b->drag = 0;
        speed_ = Vec3::dot(v, flat);
    }
}

}  // namespace sky::kit
