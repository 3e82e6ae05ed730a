#include "game/effects/ShineAnimation.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"

using namespace sky;

SKY_DESCRIBE(ShineAnimation) {
    c.field("x_Value", &ShineAnimation::x_Value)
        .field("y_Value", &ShineAnimation::y_Value)
        .field("init_x_Value", &ShineAnimation::init_x_Value)
        .field("init_y_Value", &ShineAnimation::init_y_Value)
        .op("InitialValue", &ShineAnimation::InitialValue);
}

void ShineAnimation::onEnable() {
    // The loop lives in tweens, not routines, so hiding the element does not end it for good.
    if (activatedOnce_) return;
    activatedOnce_ = true;
    sweep(2.0f);
}

void ShineAnimation::sweep(float lead) {
    engine().tweens().cancel(pending_);
    pending_ = engine()
                   .tweens()
                   .moveAnchored(object(), Vec3{x_Value, y_Value, 0}, 1.0f)
                   .delay(lead)
                   .realTime()
                   .onComplete([this] { InitialValue(); }, this);
}

void ShineAnimation::InitialValue() {
    transform().localPosition = Vec3{init_x_Value, init_y_Value, 0};
    // The 2 s pause and the sweep's own 2 s lead-in, as one delay.
    sweep(4.0f);
}
