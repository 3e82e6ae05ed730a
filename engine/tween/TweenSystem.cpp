#include "engine/tween/TweenSystem.h"

#include <cmath>

#include "engine/Engine.h"

namespace sky {

// An instant tween that is delayed after all: undo the jump, it happens after the delay.
void TweenSystem::delayAfterJump(Tween& t, float seconds) {
    t.delay = seconds;
    if (Object* o = t.target.get()) {
        if (t.kind == Kind::Scale)
            o->transform().localScale = t.from;
        else
            o->transform().localPosition = t.from;
    }
    t.started = t.reachedEnd = false;
}
TweenSystem::Builder& TweenSystem::Builder::realTime(bool on) {
    if (Tween* t = system_.find(id_, slot_)) t->realTime = on;
    return *this;
}
void TweenSystem::setOwner(Tween& t, Component* owner) {
    t.hasOwner = true;
    t.owner = owner;
}

TweenSystem::Builder TweenSystem::add(Kind kind, Object* target, const Vec3& to, float duration) {
    size_t slot = tweens_.size();
    if (free_.empty()) {
        tweens_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
        static_cast<TweenState&>(tweens_[slot]) = TweenState{};  // release() has dropped its step
    }
    Tween& t = tweens_[slot];
    t.id = nextId_++;
    if (ticking_) t.bornInTick = ticks_;
    t.kind = kind;
    t.target = target;
    t.to = to;
    t.duration = duration;
    t.createdFrame = engine_.clock().frameCount();
    if (duration <= 0 && kind != Kind::Call && kind != Kind::Punch && target) {
        // Takes its end value at once; the completion step runs on the next frame.
        t.started = true;
        t.from = read(t, *target);
        apply(t, *target, 1);
        t.reachedEnd = true;
        t.endFrame = t.createdFrame;
    }
    return Builder(*this, t.id, slot);
}

TweenSystem::Builder TweenSystem::scale(Object& target, const Vec3& to, float duration) {
    return add(Kind::Scale, &target, to, duration);
}
TweenSystem::Builder TweenSystem::moveLocal(Object& target, const Vec3& to, float duration) {
    return add(Kind::LocalMove, &target, to, duration);
}
TweenSystem::Builder TweenSystem::moveAnchored(Object& target, const Vec3& to, float duration) {
    return add(Kind::AnchoredMove, &target, to, duration);
}
TweenSystem::Builder TweenSystem::punchScale(Object& target, const Vec3& punch, float duration, int vibrato) {
    Builder b = add(Kind::Punch, &target, punch, duration);
    if (Tween* t = find(b.id(), b.slot())) t->vibrato = std::max(vibrato, 1);
    return b;
}
TweenSystem::Builder TweenSystem::delayedCall(Component& owner, float delay, std::function<void()> fn) {
    Builder b = add(Kind::Call, &owner.object(), {}, 0);
    b.delay(delay).onComplete(std::move(fn), &owner);
    return b;
}

TweenSystem::Tween* TweenSystem::search(int id) {
    for (auto& t : tweens_)
        if (t.id == id) return t.dead ? nullptr : &t;
    return nullptr;
}

// An ended tween's slot is free at once; during a tick the loop passes over what it finds there.
void TweenSystem::release(size_t slot) {
    Tween& t = tweens_[slot];
    t.dead = true;
    t.id = 0;
    t.target = nullptr;
    t.owner = nullptr;
    t.complete.reset();
    free_.push_back(slot);
}

void TweenSystem::cancel(int id) {
    if (Tween* t = find(id)) release(size_t(t - tweens_.data()));
}

void TweenSystem::cancelAllOn(const Object& target) {
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (!tweens_[i].dead && tweens_[i].target.get() == &target) release(i);
}

bool TweenSystem::running(int id) const {
    for (auto& t : tweens_)
        if (t.id == id && !t.dead) return true;
    return false;
}

Vec3 TweenSystem::read(const Tween& t, Object& o) const {
    switch (t.kind) {
        case Kind::Scale:
        case Kind::Punch:
            return o.transform().localScale;
        default:
            return o.transform().localPosition;
    }
}

void TweenSystem::apply(const Tween& t, Object& o, float u) {
    auto& tr = o.transform();
    if (t.kind == Kind::Call) return;
    if (t.kind == Kind::Punch) {
        // Damped oscillation around the start scale, back at rest at the end.
        float vibrato = float(t.vibrato);
        float decay = 1.0f - u;
        float wave = std::sin(u * vibrato * 3.14159265f) * decay;
        tr.localScale = u >= 1 ? t.from : t.from + t.to * wave;
        return;
    }
    // One ease per tween and frame; the ends are exact, as easeValue gives them.
    Vec3 v = t.from;
    if (u >= 1) {
        v = t.to;
    } else if (u > 0) {
        const float f = easeFactor(t.ease, u);
        v = {t.from.x + (t.to.x - t.from.x) * f, t.from.y + (t.to.y - t.from.y) * f,
             t.from.z + (t.to.z - t.from.z) * f};
    }
    if (t.kind == Kind::Scale)
        tr.localScale = v;
    else
        tr.localPosition = v;
}

void TweenSystem::finish(Tween& t) {
    TweenStep fn = std::move(t.complete);
    bool hasOwner = t.hasOwner;
    Component* owner = hasOwner ? t.owner.get() : nullptr;
    release(size_t(&t - tweens_.data()));     // a restart made by the step takes this slot
    if (!fn || (hasOwner && !owner)) return;  // no step, or the component that asked for it is gone
    engine_.guard(owner, "tween completion", fn);
}

void TweenSystem::tick() {
    // Frame steps summed in floats fall just short of whole seconds; a 1 s tween must end
    // on the 60th frame, not the 61st.
    constexpr float kEpsilon = 1e-5f;
    uint64_t frame = engine_.clock().frameCount();
    const uint64_t tick = ++ticks_;
    ticking_ = true;
    size_t count = tweens_.size();  // tweens made by completions start moving next frame
    for (size_t i = 0; i < count; ++i) {
        if (tweens_[i].dead || tweens_[i].bornInTick == tick) continue;
        Tween* t = &tweens_[i];
        Object* o = t->target.get();
        if (!o) {
            release(i);
            continue;
        }
        if (t->reachedEnd) {
            if (frame > t->endFrame) finish(*t);
            continue;
        }
        float dt = t->realTime ? engine_.clock().unscaledDeltaTime() : engine_.clock().deltaTime();
        if (frame == t->createdFrame) dt = 0;  // a tween made this frame starts counting next frame
        if (t->delay > 0) {
            t->delay -= dt;
            if (t->delay > kEpsilon) continue;
            dt = std::max(-t->delay, 0.0f);
            t->delay = 0;
        }
        if (!t->started) {
            t->started = true;
            t->from = read(*t, *o);
        }
        if (t->duration <= 0) {
            // Takes its end value at once; the completion step runs on the next frame.
            if (t->kind != Kind::Punch) apply(*t, *o, 1);
            t->reachedEnd = true;
            t->endFrame = frame;
            continue;
        }
        t->elapsed += dt;
        float u = t->elapsed + kEpsilon >= t->duration ? 1.0f : t->elapsed / t->duration;
        apply(*t, *o, u);
        if (u >= 1) finish(tweens_[i]);
    }
    ticking_ = false;
}

}  // namespace sky
