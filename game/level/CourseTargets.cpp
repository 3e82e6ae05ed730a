#include "game/level/CourseTargets.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/ProgressStore.h"
#include "game/effects/myLookAt.h"
#include "game/level/CheckPointCollect.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"

using namespace sky;

namespace level {

namespace {

constexpr float kRunUp = 30;          // m of straight approach before a ramp
constexpr float kBaseClearance = 45;  // m kept from a base the bike is not riding to

myLookAt* arrowOn(Object& o) {
    if (auto* look = o.get<myLookAt>()) return look;
    for (size_t i = 0; Object* c = o.child(i); ++i)
        if (auto* look = c->get<myLookAt>()) return look;
    return nullptr;
}

// The target of the shown pointer arrow carrying the tag (or its first arrow child).
Object* arrowTarget(Engine& engine, const char* tag) {
    Object* arrow = engine.findWithTag(tag);
    if (!arrow) return nullptr;
    myLookAt* look = arrowOn(*arrow);
    return look && look->object().activeInHierarchy() ? look->target.get() : nullptr;
}

// A ring: aim through it along its axis (a ring faces its forward axis).
kit::AutopilotTarget ringTarget(Object& ring) {
    kit::AutopilotTarget t;
    t.position = ring.transform().position();
    t.normal = ring.transform().forward();
    return t;
}

kit::AutopilotTarget point(const Vec3& p) {
    kit::AutopilotTarget t;
    t.position = p;
    return t;
}

// The tutorial's stunt ramps not yet jumped (their marker still shows), nearest first.
Object* nextStunt(Engine& engine, const Vec3& from) {
    Object* best = nullptr;
    float bestDistance = 1e30f;
    engine.scene().forEachObject([&](Object& o) {
        if (o.tag() != tags::Stunt || !o.activeInHierarchy() || !o.parent()) return;
        Object* marker = o.find("Marker");
        if (marker && !marker->activeSelf()) return;
        float d = (o.transform().position() - from).length();
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    });
    return best;
}

Object* activeNamed(Engine& engine, const char* name) {
    Object* found = nullptr;
    engine.scene().forEachObject([&](Object& o) {
        if (!found && o.name() == name && o.activeInHierarchy() && !o.parent()) found = &o;
    });
    return found;
}

// The goal, or a point beside `centre` when the straight way passes within `clearance`.
Vec3 roundObstacle(const Vec3& from, const Vec3& goal, const Vec3& centre, float clearance) {
    Vec3 way{goal.x - from.x, 0, goal.z - from.z};
    float length = way.length();
    if (length < 1) return goal;
    Vec3 dir = way / length;
    Vec3 rel{centre.x - from.x, 0, centre.z - from.z};
    float along = Vec3::dot(rel, dir);
    if (along < 0 || along > length) return goal;
    Vec3 right{dir.z, 0, -dir.x};
    float side = Vec3::dot(rel, right);
    if (std::fabs(side) >= clearance) return goal;
    // Pass on the side the centre is not on.
    Vec3 detour = centre - right * ((side >= 0 ? 1.0f : -1.0f) * clearance * 1.4f);
    detour.y = goal.y;
    return detour;
}

}  // namespace

Vec3 rampApproach(const Pose& ramp, const Vec3& bike) {
    Vec3 fwd = ramp.rotation.rotate(Vec3::forward());
    fwd = Vec3{fwd.x, 0, fwd.z}.normalized();
    Vec3 right{fwd.z, 0, -fwd.x};
    Vec3 rel = bike - ramp.position;
    float along = Vec3::dot(rel, fwd), side = Vec3::dot(rel, right);
    float sideSign = side < 0 ? -1.0f : 1.0f;
    if (along > -3) {
        // Beside or past the ramp: round its side to the run-up, never through it.
        if (std::fabs(side) < 10) return ramp.position + right * (sideSign * 14) - fwd * kRunUp * 0.5f;
        return ramp.position - fwd * kRunUp;
    }
    // Behind it: on the axis, straight over; off it, back onto the axis ahead of the bike.
    if (std::fabs(side) < 1.0f + (-along) * 0.08f && -along < kRunUp * 2.5f)
        return ramp.position + fwd * kRunUp;
    return ramp.position + fwd * std::min(along * 0.6f, -kRunUp * 0.5f);
}

std::optional<kit::AutopilotTarget> courseTarget(Engine& engine, const kit::VehicleState& s) {
    if (s.kind == kit::VehicleKind::Bike) {
        if (Object* target = arrowTarget(engine, tags::arrow)) return point(target->transform().position());
        Object* tutorial = engine.findWithTag(tags::tutorialMode);
        if (tutorial) {
            if (Object* stunt = nextStunt(engine, s.position); stunt && stunt->parent())
                return point(rampApproach(stunt->parent()->transform().worldPose(), s.position));
        }
        // No arrow: ride to the base the chosen part takes off from.
        bool heli = engine.prefs().read(keys::PartAttached) == parts::Heli;
        if (Object* base = activeNamed(engine, heli ? "HelicopterBase" : "AirplaneBase")) {
            Object* spot = base->find("BikeSpawn");
            Vec3 goal = (spot ? spot : base)->transform().position();
            // Riding onto the other base would start its take-off: go round it.
            if (Object* other = activeNamed(engine, heli ? "AirplaneBase" : "HelicopterBase"))
                goal = roundObstacle(s.position, goal, other->transform().position(), kBaseClearance);
            return point(goal);
        }
        return std::nullopt;
    }
    // In the air the mode aims the air arrow at its next ring.
    // (A lap of the free loop aims it again at rings passed before.)
    if (Object* ring = arrowTarget(engine, tags::takeoffarrow); ring && ring->activeInHierarchy())
        return ringTarget(*ring);
    // Otherwise the first shown ring not yet collected, in scene order.
    Object* next = nullptr;
    engine.scene().forEachObject([&](Object& o) {
        if (next || !o.activeInHierarchy()) return;
        if (auto* cp = o.get<CheckPointCollect>(); cp && !cp->isCheckpointCollected) next = &o;
    });
    if (next) return ringTarget(*next);
    return std::nullopt;
}

void installCourseAutopilot(Engine& engine) {
    kit::autopilot(engine).provider = [](Engine& e, const kit::VehicleState& s) {
        return courseTarget(e, s);
    };
}

}  // namespace level
