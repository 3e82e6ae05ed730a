/*
 * Animates an object by rewriting its local transform from a stored base pose. Enabling captures
 * that pose and restarts the motions, each update advances time and angle and applies the offsets,
 * and disabling writes the pose back. Since offsets go onto the base and not last frame's
 * transform, rounding does not build up there.
 */
#include "engine/anim/IdleMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(IdleMotion) {
    c.field("spinAxis", &IdleMotion::spinAxis)
        .field("spinSpeed", &IdleMotion::spinSpeed)
        .field("pulse", &IdleMotion::pulse)
        .field("pulseRate", &IdleMotion::pulseRate)
        .field("drift", &IdleMotion::drift)
        .field("driftRate", &IdleMotion::driftRate)
        .field("dragTurn", &IdleMotion::dragTurn);
}

void IdleMotion::onEnable() {
    const Transform& t = std::as_const(object()).transform();
    basePosition_ = t.localPosition;
    baseRotation_ = t.localRotation;
    baseScale_ = t.localScale;
    elapsed_ = 0;
    spinAngle_ = 0;
    dragging_ = false;
}

// Hidden, the object goes back to its own pose, so whatever shows it next finds it as placed.
void IdleMotion::onDisable() {
    Transform& t = object().transform();
    t.localPosition = basePosition_;
    t.localRotation = baseRotation_;
    t.localScale = baseScale_;
}

void IdleMotion::onUpdate() {
    elapsed_ += engine().clock().deltaTime();
    constexpr float kTau = 6.2831853f;
    Transform& t = object().transform();
    bool held = false;
    if (dragTurn != 0) {
        const Input& in = engine().input();
        for (const Touch& touch : in.touches()) {
            // Only touch 0 turns the object; once it has ended, held stays false and the spin
            // resumes this same frame.
            if (touch.id != 0 || touch.ended) continue;
            held = true;
            float width = std::max(in.screenSize().x, 1.f);
            // The first frame of a drag only records lastX_, so the object doesn't jump. With
            // dragTurn 180, moving 270 of 1080 pixels adds 45 degrees.
            if (dragging_) spinAngle_ += (touch.position.x - lastX_) / width * dragTurn;
            lastX_ = touch.position.x;
        }
    }
    dragging_ = held;
    if (!held) spinAngle_ += spinSpeed * engine().clock().deltaTime();
    // Wrapped, so a long session keeps full precision in the angle.
    spinAngle_ = std::fmod(spinAngle_, 360.f);
    // A near-zero axis can't be normalized, so it gets no rotation.
    if ((spinSpeed != 0 || dragTurn != 0) && spinAxis.length() > 1e-6f)
        t.localRotation = baseRotation_ * Quat::axisAngle(spinAxis.normalized(), spinAngle_ * kTau / 360.f);
    if (pulse != 0 && pulseRate > 0) {
        // With pulse 0.2, s runs from 1 to 1.2 at half a cycle and back, never below the base
        // scale.
        float s = 1 + pulse * 0.5f * (1 - std::cos(std::fmod(elapsed_ * pulseRate, 1.f) * kTau));
        t.localScale = baseScale_ * s;
    }
    if (driftRate > 0 && drift.length() > 0) {
        float u = std::sin(std::fmod(elapsed_ * driftRate, 1.f) * kTau);
        t.localPosition = basePosition_ + drift * u;
    }
}

}  // namespace sky
