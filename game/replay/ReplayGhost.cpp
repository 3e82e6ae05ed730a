#include "game/replay/ReplayGhost.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/GameSettingsManager.h"
#include "game/shell/Keys.h"

namespace sky::game {

SKY_DESCRIBE(ReplayGhost) {}

namespace {

// See-through and paler than any vehicle, so it never reads as the player's.
constexpr Color kGhostColour{0.7f, 0.9f, 1.0f, 0.45f};

Object& part(Object& parent, const char* name, const std::string& model, Vec3 at, Vec3 turn = {}) {
    Object& o = parent.createChild(name);
    o.transform().localPosition = at;
    o.transform().localRotation = Quat::euler(turn);
    auto& mesh = o.add<MeshRenderer>();
    mesh.model = model;
    mesh.color = kGhostColour;
    mesh.size = {0.6f, 1.0f, 1.8f};  // the stand-in when the model cannot be read
    return o;
}

}  // namespace

Object* ReplayGhost::spawn(Engine& engine, const RideRecord& best, double startFixedTime) {
    if (best.poses.empty()) return nullptr;
    Object& root = engine.scene().createObject("ReplayGhost");
    root.setActive(false);
    auto& ghost = root.add<ReplayGhost>();
    ghost.poses_ = best.poses;
    ghost.startFixedTime_ = startFixedTime;
    // The bike the best run was ridden on, and the aircraft the level's rule gives.
    std::string bike = "bike" + std::to_string(std::clamp(best.vehicle, 0, 4));
    ghost.bike_ = &root.createChild("Bike");
    part(*ghost.bike_, "Body", bike + "_body.gltf", {});
    part(*ghost.bike_, "Rider", bike + "_rider.gltf", {0, 1.35f, -0.15f});
    part(*ghost.bike_, "FrontWheel", bike + "_wheel.gltf", {0, 0.31f, 0.76f}, {0, 0, 90});
    part(*ghost.bike_, "RearWheel", bike + "_wheel.gltf", {0, 0.31f, -0.76f}, {0, 0, 90});
    ghost.aircraft_ = &part(root, "Aircraft", best.level <= 8 ? "jet.gltf" : "propeller_plane.gltf", {});
    ghost.helicopter_ = &part(root, "Helicopter", "helicopter.gltf", {});
    ghost.onUpdate();
    // A yes/no key: shown only at 1, absent reads as shown.
    root.setActive(GameSettingsManager::ghostShown(engine));
    return &root;
}

void ReplayGhost::onUpdate() {
    double step = (engine().clock().fixedTime() - startFixedTime_) / engine().clock().fixedStep();
    auto after =
        std::upper_bound(poses_.begin(), poses_.end(), step,
                         [](double s, const RideRecord::GhostPose& p) { return s < double(p.step); });
    const RideRecord::GhostPose& b = after == poses_.end() ? poses_.back() : *after;
    const RideRecord::GhostPose& a = after == poses_.begin() ? b : *(after - 1);
    float t = b.step > a.step ? float(std::clamp((step - a.step) / double(b.step - a.step), 0.0, 1.0)) : 0.0f;
    Quat qb = b.rotation;
    // The shorter way round.
    if (a.rotation.x * qb.x + a.rotation.y * qb.y + a.rotation.z * qb.z + a.rotation.w * qb.w < 0)
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
    Quat q{a.rotation.x + (qb.x - a.rotation.x) * t, a.rotation.y + (qb.y - a.rotation.y) * t,
           a.rotation.z + (qb.z - a.rotation.z) * t, a.rotation.w + (qb.w - a.rotation.w) * t};
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 1e-6f) q = {q.x / len, q.y / len, q.z / len, q.w / len};
    Transform& tr = object().transform();
    tr.localPosition = Vec3::lerp(a.position, b.position, t);
    tr.localRotation = len > 1e-6f ? q : a.rotation;
    // The form the best run had then (a step between two forms shows the earlier one).
    char kind = t < 1 ? a.kind : b.kind;
    bike_->setActive(kind == 'b');
    aircraft_->setActive(kind == 'a');
    helicopter_->setActive(kind == 'h');
}

}  // namespace sky::game
