/*
 * Pulses an object's scale endlessly by letting each finished step start the opposite one;
 * started_ lets only the first enable begin the loop.
 */
#include "game/effects/bubbleEffect.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"

using namespace sky;

SKY_DESCRIBE(bubbleEffect) {}

namespace {
constexpr float kShrink = 0.92f;
constexpr float kStep = 0.6f;  // seconds each way
}  // namespace

void bubbleEffect::onEnable() {
    if (started_) return;
    started_ = true;
    shrink();
}

void bubbleEffect::shrink() {
    engine()
        .tweens()
        .scale(object(), transform().localScale * kShrink, kStep)
        .ease(Ease::SineInOut)
        .realTime()
        .onComplete([this] { grow(); }, this);
}

// Multiplies by 1 / 0.92, about 1.087, which undoes the shrink: a scale of 1 goes to 0.92 and back
// to 1.
void bubbleEffect::grow() {
    engine()
        .tweens()
        .scale(object(), transform().localScale * (1.0f / kShrink), kStep)
        .ease(Ease::SineInOut)
        .realTime()
        .onComplete([this] { shrink(); }, this);
}
