#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Camera) {
    // A far clip past the largest float is infinity in the depth buffer.
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    c.field("fieldOfView", &Camera::fieldOfView)
        .within(0, 180)
        .field("nearClip", &Camera::nearClip)
        .within(0, kLargestFloat)
        .field("farClip", &Camera::farClip)
        .within(0, kLargestFloat)
        .field("depth", &Camera::depth)
        .field("speedWidening", &Camera::speedWidening)
        .field("wideningSpeed", &Camera::wideningSpeed)
        .readOnly("shakeLeft", [](const Camera& cam) { return Json(cam.shakeLeft()); });  // a jolt running
}

Camera* Camera::current(Scene& scene) {
    Camera* best = nullptr;
    bool bestMain = false;
    auto consider = [&](Camera& cam) {
        if (!cam.enabled() || !cam.object().activeInHierarchy()) return;
        bool isMain = cam.object().tag() == "MainCamera";
        if (!best || cam.depth > best->depth || (cam.depth == best->depth && isMain && !bestMain)) {
            best = &cam;
            bestMain = isMain;
        }
    };
    // The scene's cameras without walking the scene (an object's first counts, as in the
    // walk); only a tie needs the scene's order.
    auto inScene = [&](Camera& cam) {
        return cam.hasObject() && &cam.scene() == &scene && cam.object().get<Camera>() == &cam;
    };
    forEach([&](Camera& cam) {
        if (inScene(cam)) consider(cam);
    });
    if (!best) return nullptr;
    int tied = 0;
    const int bestDepth = best->depth;
    const bool mainWins = bestMain;
    forEach([&](Camera& cam) {
        if (inScene(cam) && cam.enabled() && cam.object().activeInHierarchy() && cam.depth == bestDepth &&
            (cam.object().tag() == "MainCamera") == mainWins)
            ++tied;
    });
    if (tied == 1) return best;
    best = nullptr;
    bestMain = false;
    scene.forEachObject([&](Object& o) {
        if (Camera* cam = o.get<Camera>()) consider(*cam);
    });
    return best;
}

void Camera::shake(float strength, float seconds) {
    if (!(strength > 0) || !(seconds > 0)) return;
    float now = shakeTime_ > 0 ? shakeStrength_ * shakeLeft_ / shakeTime_ : 0;
    if (strength < now) return;
    shakeStrength_ = std::min(strength, 10.f);
    shakeTime_ = shakeLeft_ = std::min(seconds, 3.f);
}

void Camera::advanceEffects(const Vec3& position, float dt) {
    if (dt > 0) {
        float measured = hasLast_ ? (position - lastPosition_).length() / dt : 0;
        // A cut or a teleport is one huge step: it is not speed.
        if (measured > 400) measured = speed_;
        // Eased over about half a second, so the view breathes rather than jitters.
        float k = 1 - std::exp(-dt / 0.5f);
        speed_ += (measured - speed_) * k;
        shakeLeft_ = std::max(0.f, shakeLeft_ - dt);
        shakePhase_ += dt;
    }
    lastPosition_ = position;
    hasLast_ = true;
}

float Camera::drawnFieldOfView() const {
    float t = wideningSpeed > 0 ? std::clamp(speed_ / wideningSpeed, 0.f, 1.f) : 0;
    float eased = t * t * (3 - 2 * t);
    return std::clamp(fieldOfView + speedWidening * eased, 1.f, 179.f);
}

Quat Camera::shakeTurn() const {
    if (shakeLeft_ <= 0 || shakeTime_ <= 0) return {};
    float fade = shakeLeft_ / shakeTime_;
    float a = shakeStrength_ * fade * fade * 3.14159265f / 180.f;
    // Two unrelated rates per axis give a jolt that does not look like a swing.
    float p = shakePhase_ * 38.f;
    float pitch = a * (std::sin(p) * 0.6f + std::sin(p * 1.7f + 1.3f) * 0.4f);
    float yaw = a * (std::sin(p * 1.3f + 2.1f) * 0.6f + std::sin(p * 2.3f) * 0.4f) * 0.7f;
    return Quat::axisAngle({1, 0, 0}, pitch) * Quat::axisAngle({0, 1, 0}, yaw);
}

}  // namespace sky
