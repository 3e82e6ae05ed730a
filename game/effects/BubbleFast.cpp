/*
 * Pulses an object's scale with two tweens that start each other: the end of the shrink starts the
 * growth and the other way round, until onDisable cancels them.
 */
#include "game/effects/BubbleFast.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"

using namespace sky;

SKY_DESCRIBE(BubbleFast) {
    // The ids are its own bookkeeping: readable for the driver, never set from a scene.
    c.readOnly("id1", [](const BubbleFast& b) {
         return Json(b.id1);
     }).readOnly("id2", [](const BubbleFast& b) { return Json(b.id2); });
}

namespace {
constexpr float kShrink = 0.98f;
// Has to stay the reciprocal of kShrink, as each step multiplies the scale it finds: 0.98 *
// 1.0204082 is about 1, while any other pair would make the button drift in size.
constexpr float kGrow = 1.0204082f;  // 1 / 0.98
constexpr float kStep = 0.2f;
}  // namespace

void BubbleFast::onEnable() {
    bubbleEffect1();
}

void BubbleFast::onDisable() {
    // Either step may be the one running, so both ids are cancelled; a surviving tween would start
    // the other and keep the pulse going.
    engine().tweens().cancel(id1);
    engine().tweens().cancel(id2);
}

void BubbleFast::bubbleEffect1() {
    id1 = engine()
              .tweens()
              .scale(object(), transform().localScale * kShrink, kStep)
              .ease(Ease::SineInOut)
              .realTime()
              .onComplete([this] { bubbleEffect2(); }, this);
}

void BubbleFast::bubbleEffect2() {
    id2 = engine()
              .tweens()
              .scale(object(), transform().localScale * kGrow, kStep)
              .ease(Ease::SineInOut)
              .realTime()
              .onComplete([this] { bubbleEffect1(); }, this);
}
