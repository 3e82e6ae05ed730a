#include "app/AutopilotTargets.h"

#include "engine/Engine.h"
#include "game/effects/myLookAt.h"
#include "game/level/CheckPointCollect.h"

namespace sky::app {

namespace {

// The target of the first pointer arrow (an object with myLookAt) on the active object
// carrying the tag, or among its children.
Object* arrowTarget(Engine& engine, const char* tag) {
    Object* arrow = engine.findWithTag(tag);
    if (!arrow) return nullptr;
    if (auto* look = arrow->get<myLookAt>()) return look->target.get();
    for (size_t i = 0; Object* c = arrow->child(i); ++i)
        if (auto* look = c->get<myLookAt>()) return look->target.get();
    return nullptr;
}

// A ring: aim through it along its axis (a ring faces its forward axis).
kit::AutopilotTarget ringTarget(Object& ring) {
    kit::AutopilotTarget t;
    t.position = ring.transform().position();
    t.normal = ring.transform().forward();
    return t;
}

bool isRing(Object& o) {
    return o.get<CheckPointCollect>() != nullptr;
}

}  // namespace

std::optional<kit::AutopilotTarget> gameAutopilotTarget(Engine& engine, kit::VehicleKind kind) {
    if (kind == kit::VehicleKind::Bike) {
        Object* target = arrowTarget(engine, "arrow");
        if (!target) return std::nullopt;
        kit::AutopilotTarget t;
        t.position = target->transform().position();
        return t;
    }
    // In the air the mode aims the air arrow at its next ring.
    if (Object* ring = arrowTarget(engine, "takeoffarrow"); ring && ring->activeInHierarchy()) {
        if (isRing(*ring) && ring->get<CheckPointCollect>()->isCheckpointCollected) ring = nullptr;
        if (ring) return ringTarget(*ring);
    }
    // Otherwise the first active ring not yet collected, in scene order.
    Object* next = nullptr;
    engine.scene().forEachObject([&](Object& o) {
        if (next || !o.activeInHierarchy()) return;
        if (auto* cp = o.get<CheckPointCollect>(); cp && !cp->isCheckpointCollected) next = &o;
    });
    if (next) return ringTarget(*next);
    return std::nullopt;
}

void installGameAutopilot(Engine& engine) {
    kit::autopilot(engine).provider = [](Engine& e, kit::VehicleKind k) { return gameAutopilotTarget(e, k); };
}

}  // namespace sky::app
