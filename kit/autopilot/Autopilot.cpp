#include "kit/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "kit/vehicles/VehicleMath.h"

namespace sky::kit {

namespace {
constexpr float kArriveRadius = 3;  // m: `drive D` is over this close to D
constexpr float kCruiseFloor = 40;  // m: the lowest height a held cruise flies at
// Which form was steered last: a change latches the player's held controls.
struct LastForm {
    std::optional<VehicleKind> kind;
};
}  // namespace

Autopilot& autopilot(Engine& engine) {
    return engine.slots().get<Autopilot>();
}

std::optional<AutopilotTarget> Autopilot::currentTarget(Engine& engine, const VehicleState& s) {
    if (destination) {
        AutopilotTarget t;
        t.position = destination.get()->transform().position();
        t.stop = true;
        return t;
    }
    if (enabled && provider) return provider(engine, s);
    return std::nullopt;
}

VehicleControls Autopilot::steer(Engine& engine, const VehicleState& s, float dt) {
    auto target = currentTarget(engine, s);
    if (!target) {
        // Nowhere to go: hold still on the ground, fly on level in the air.
        VehicleControls c;
        if (s.kind == VehicleKind::Bike) c.brake = 1;
        if (s.kind == VehicleKind::Aircraft)
            c = steerAircraft(s, {s.position + s.forward * 200.0f, {}, false});
        return c;
    }
    if (destination && s.kind == VehicleKind::Bike) {
        Vec3 d = target->position - s.position;
        d.y = 0;
        if (d.length() < kArriveRadius) {
            destination = Handle<Object>();
            arrived = true;
            VehicleControls c;
            c.brake = 1;
            return c;
        }
    }
    switch (s.kind) {
        case VehicleKind::Bike: {
            VehicleControls c = steerBike(s, *target);
            // Held against a wall or a tree: back off turning away, then try again.
            float speed = Vec3{s.velocity.x, 0, s.velocity.z}.length();
            if (backingSeconds > 0) {
                backingSeconds -= dt;
                VehicleControls back;
                back.brake = 1;
                back.steer = c.steer >= 0 ? -1.0f : 1.0f;
                return back;
            }
            stuckSeconds = (c.throttle > 0 && speed < 1) ? stuckSeconds + dt : 0;
            if (stuckSeconds > 1.5f) {
                stuckSeconds = 0;
                backingSeconds = 2;
            }
            return c;
        }
        case VehicleKind::Aircraft:
            return steerAircraft(s, *target);
        case VehicleKind::Helicopter:
            return steerHelicopter(s, *target);
    }
    return {};
}

VehicleControls Autopilot::steerBike(const VehicleState& s, const AutopilotTarget& t) {
    VehicleControls c;
    Vec3 to = t.position - s.position;
    to.y = 0;
    float dist = to.length();
    float err = wrapAngle(headingOf(to) - headingOf(s.forward));
    float speed = Vec3::dot(s.velocity, Vec3{s.forward.x, 0, s.forward.z}.normalized());
    float top = s.cruiseSpeed > 0 ? s.cruiseSpeed : 20;
    // Slow into sharp turns; come to rest at a stop.
    float want = top * 0.85f * (1 - 0.75f * std::min(1.0f, std::fabs(err) / 1.2f));
    want = std::max(want, 4.0f);
    if (t.stop) want = std::min(want, std::max(1.5f, dist * 0.7f));
    c.steer = std::clamp(err * 2.5f, -1.0f, 1.0f);
    if (speed < want - 0.5f)
        c.throttle = 1;
    else if (speed > want + 2)
        c.brake = 1;
    return c;
}

VehicleControls Autopilot::steerAircraft(const VehicleState& s, const AutopilotTarget& t) {
    VehicleControls c;
    float v = std::max(s.velocity.length(), std::max(s.minSpeed, 10.0f));
    Vec3 aim = t.position;
    Vec3 n = t.normal;
    float maxBank = s.turnRate > 0 ? s.turnRate : 1.1f;
    float radius = v * v / (kGravity * std::tan(maxBank));
    Vec3 vel = s.velocity.length() > 1 ? s.velocity : s.forward;
    // Rings sit on the arc of their turn: fly the circle that leaves here and meets the
    // ring along its axis, while that circle is no tighter than the aircraft can turn.
    float arcRate = 0;
    bool onArc = false;
    Vec3 arcHeading;
    if (n.length() > 0.1f) {
        Vec3 w{t.position.x - s.position.x, 0, t.position.z - s.position.z};
        Vec3 nf{n.x, 0, n.z};
        float dist = w.length();
        if (nf.length() > 0.1f && dist > 1) {
            w = w * (1 / dist);
            nf = nf.normalized();
            if (Vec3::dot(nf, w) < 0) nf = -nf;
            arcHeading = w * (2 * Vec3::dot(w, nf)) - nf;  // the chord's mirror image of the axis
            float turn = wrapAngle(headingOf(nf) - headingOf(arcHeading));
            float arcRadius = dist / std::max(2 * std::sin(std::fabs(turn) / 2), 1e-4f);
            float offNow = std::fabs(wrapAngle(headingOf(arcHeading) - headingOf(vel)));
            if (arcRadius > radius * 1.1f && offNow < 0.8f) {
                onArc = true;
                arcRate = (turn >= 0 ? v : -v) / arcRadius;
            }
        }
    }
    if (!onArc && n.length() > 0.1f) {
        n = n.normalized();
        if (Vec3::dot(n, t.position - s.position) < 0) n = -n;
        // Line up on the ring's axis first, then go through its centre.
        Vec3 rel = t.position - s.position;
        float along = Vec3::dot(rel, n);
        float lateral = (rel - n * along).length();
        float lead = std::max(20.0f, v * 1.0f);
        if (along > lead * 1.5f)
            aim = t.position - n * lead;  // the point on the axis in front of the ring
        else if (lateral < std::max(8.0f, along * 0.5f))
            aim = t.position + n * (v * 0.5f);  // lined up: through the centre
        else
            aim = t.position - n * (lead * 2.5f);  // beside it: back out to line up again
    }
    Vec3 to = aim - s.position;
    Vec3 right = Vec3::cross(s.up, s.forward).normalized();
    float headingErr = wrapAngle(headingOf(onArc ? arcHeading : to) - headingOf(vel));
    float bank = std::asin(std::clamp(-right.y, -1.0f, 1.0f));
    float wantBank = std::clamp(std::atan(v * (arcRate + (onArc ? 2.0f : 1.0f) * headingErr) / kGravity),
                                -maxBank, maxBank);
    // A target inside the turning circle can never be reached by turning: fly on, wings
    // level, until there is room to come round to it.
    float flatToAim = std::sqrt(to.x * to.x + to.z * to.z);
    if (!onArc && std::fabs(headingErr) > 1.3f && flatToAim < 2.2f * radius) wantBank = 0;
    c.roll = std::clamp((wantBank - bank) * 3, -1.0f, 1.0f);
    float flat = std::sqrt(to.x * to.x + to.z * to.z);
    float wantClimb = std::clamp(std::atan2(to.y, std::max(flat, 1.0f)), -0.5f, 0.5f);
    // Keep clear of the ground (y = 0 is the lowest ground): dive less the lower it is.
    float height = s.position.y;
    wantClimb = std::max(wantClimb, -std::clamp((height - 12) / 150, 0.0f, 0.5f));
    if (height < std::min(t.position.y - 4, 20.0f)) wantClimb = std::max(wantClimb, 0.2f);
    float climb = std::asin(std::clamp(s.forward.y, -1.0f, 1.0f));
    float cosBank = std::max(std::cos(bank), 0.35f);
    c.pitch = std::clamp((wantClimb - climb) * 4 / cosBank, -1.0f, 1.0f);
    if (std::fabs(headingErr) < 0.09f) c.yaw = std::clamp(headingErr * 10, -1.0f, 1.0f);
    // Hold cruise speed.
    float cruise = s.cruiseSpeed > 0 ? s.cruiseSpeed : v;
    if (v < cruise - 2)
        c.throttle = 1;
    else if (v > cruise + 2)
        c.brake = 1;
    return c;
}

VehicleControls Autopilot::steerHelicopter(const VehicleState& s, const AutopilotTarget& t) {
    VehicleControls c;
    Vec3 to = t.position - s.position;
    float flat = std::sqrt(to.x * to.x + to.z * to.z);
    float err = wrapAngle(headingOf(to) - headingOf(s.forward));
    c.yaw = std::clamp(err * 2, -1.0f, 1.0f);
    Vec3 fwdFlat = Vec3{s.forward.x, 0, s.forward.z}.normalized();
    Vec3 rightFlat = Vec3{fwdFlat.z, 0, -fwdFlat.x};
    float vf = Vec3::dot(s.velocity, fwdFlat), vr = Vec3::dot(s.velocity, rightFlat);
    // Forward speed toward what stops in time (about 1.2 m/s² of braking margin).
    float wantSpeed = std::min(18.0f, std::sqrt(2 * 2.5f * std::max(0.0f, flat - 1)));
    if (std::fabs(err) > 0.6f) wantSpeed = std::min(wantSpeed, 3.0f);
    c.pitch = std::clamp(-(wantSpeed - vf) * 0.3f, -1.0f, 1.0f);
    c.roll = std::clamp(-vr * 0.3f, -1.0f, 1.0f);
    float wantHeight = t.position.y;
    if (t.stop && flat < 4) wantHeight = t.position.y - 50;  // set down
    c.lift = std::clamp((wantHeight - s.position.y) * 0.4f - s.velocity.y * 0.1f, -1.0f, 1.0f);
    return c;
}

VehicleControls Autopilot::cruise(const VehicleState& s) {
    switch (s.kind) {
        case VehicleKind::Aircraft: {
            // Level at the height it has (never lower than a safe one), straight on.
            Vec3 ahead{s.forward.x, 0, s.forward.z};
            ahead = ahead.length() > 0.1f ? ahead.normalized() : Vec3{0, 0, 1};
            Vec3 aim = s.position + ahead * 300.0f;
            aim.y = std::max(s.position.y, kCruiseFloor);
            return steerAircraft(s, {aim, {}, false});
        }
        case VehicleKind::Helicopter:
            return steerHelicopter(s, {s.position, {}, false});
        case VehicleKind::Bike:
            break;
    }
    return {};
}

namespace {
VehicleControls chooseControls(Engine& engine, const VehicleState& state, float dt) {
    auto& form = engine.slots().get<LastForm>();
    if (!form.kind || *form.kind != state.kind || controlProfile(engine) == ControlProfile::Any) {
        // The new form's keys first, so what is held is read as the new form reads it.
        setControlProfile(engine, state.kind == VehicleKind::Bike       ? ControlProfile::Bike
                                  : state.kind == VehicleKind::Aircraft ? ControlProfile::Aircraft
                                                                        : ControlProfile::Helicopter);
        if (form.kind && *form.kind != state.kind) latchHeldControls(engine);
        form.kind = state.kind;
    }
    switch (controlHold(engine)) {
        case ControlHold::Still:
            return {};
        case ControlHold::Cruise:
            return Autopilot::cruise(state);
        case ControlHold::None:
            break;
    }
    if (Autopilot* pilot = engine.slots().find<Autopilot>(); pilot && (pilot->enabled || pilot->destination))
        return pilot->steer(engine, state, dt);
    return playerControls(engine);
}

}  // namespace

VehicleControls controlsFor(Engine& engine, const VehicleState& state, float dt) {
    VehicleControls c = chooseControls(engine, state, dt);
    if (auto* tap = engine.slots().find<ControlsTap>(); tap && tap->onRead) tap->onRead(engine, state, c);
    return c;
}

}  // namespace sky::kit
