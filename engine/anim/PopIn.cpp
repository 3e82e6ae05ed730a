/*
 * Springs an object from a share of its size back to full size with an elastic tween whenever it
 * is enabled.
 */
#include "engine/anim/PopIn.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"

namespace sky {

SKY_DESCRIBE(PopIn) {
    c.field("from", &PopIn::from).field("duration", &PopIn::duration);
}

void PopIn::onCreate() {
    // Read before onEnable shrinks the object; read during a pop, a half-grown scale would pass
    // for the full size.
    size_ = std::as_const(object()).transform().localScale;
}

void PopIn::onEnable() {
    auto& tweens = engine().tweens();
    if (tween_) tweens.cancel(tween_);
    object().transform().localScale = size_ * from;
    tween_ = tweens.scale(object(), size_, duration).ease(Ease::ElasticOut).realTime();
}

// Hidden mid-pop, it keeps its full size for whatever reads it next.
void PopIn::onDisable() {
    if (tween_) engine().tweens().cancel(tween_);
    tween_ = 0;
    object().transform().localScale = size_;
}

}  // namespace sky
