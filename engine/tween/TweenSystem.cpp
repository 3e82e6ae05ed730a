#include "engine/tween/TweenSystem.h"

#include <cmath>

#include "engine/Engine.h"

namespace sky {

// An instant tween that is delayed after all: undo the jump, it happens after the delay.
// `frame` is the frame it was made in, or a later one whose tick ended it: either way the
// next tick counts the delay as it would from the frame it was made in.
void TweenSystem::delayAfterJump(Tween& t, float seconds) {
    t.delay = seconds;
    if (Object* o = t.target.get()) {
        if (t.kind == Kind::Scale || t.kind == Kind::Punch)  // a punch's start is a scale too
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

inline Vec3 TweenSystem::read(const Tween& t, Object& o) {
    switch (t.kind) {
        case Kind::Scale:
        case Kind::Punch:
            return o.transform().localScale;
        default:
            return o.transform().localPosition;
    }
}

// Damped oscillation around the start scale, back at rest at the end.
void TweenSystem::applyPunch(const Tween& t, Object& o, float u) {
    float vibrato = float(steps_[size_t(&t - tweens_.data())].vibrato);
    float decay = 1.0f - u;
    float wave = std::sin(u * vibrato * 3.14159265f) * decay;
    o.transform().localScale = u >= 1 ? t.from : t.from + t.to * wave;
}

inline void TweenSystem::apply(const Tween& t, Object& o, float u) {
    if (t.kind == Kind::Call) return;
    if (t.kind == Kind::Punch) {
        applyPunch(t, o, u);
        return;
    }
    // One ease per tween and frame; the ends are exact, as easeValue gives them.
    Vec3 v = t.from;
    if (u >= 1) {
        v = t.to;
    } else if (u > 0) {
        const float f = t.ease == Ease::Linear ? u : easeFactor(t.ease, u);  // linear: u itself
        v = {t.from.x + (t.to.x - t.from.x) * f, t.from.y + (t.to.y - t.from.y) * f,
             t.from.z + (t.to.z - t.from.z) * f};
    }
    auto& tr = o.transform();
    if (t.kind == Kind::Scale)
        tr.localScale = v;
    else
        tr.localPosition = v;
}

TweenSystem::TweenSystem(Engine& engine) : engine_(engine), clock_(engine.clock()) {}

size_t TweenSystem::grow() {
    tweens_.emplace_back();
    steps_.emplace_back();
    free_.emplace_back();
    return tweens_.size() - 1;
}

// Takes its end value at once; the completion step runs on the next frame, and `frame`
// stays the frame it was made in, which is the one it ended in.
void TweenSystem::jumpToEnd(Tween& t, Object& target) {
    t.started = true;
    t.from = read(t, target);
    apply(t, target, 1);
    t.reachedEnd = true;
}

TweenSystem::Builder TweenSystem::punchScale(Object& target, const Vec3& punch, float duration, int vibrato) {
    Builder b = add(Kind::Punch, &target, punch, duration);
    steps_[b.slot()].vibrato = std::max(vibrato, 1);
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
inline void TweenSystem::release(size_t slot) {
    Tween& t = tweens_[slot];
    t.dead = true;
    t.id = 0;
    t.target = nullptr;
    Step& s = steps_[slot];
    s.owner = nullptr;
    s.complete.reset();
    free_[freeCount_++] = slot;
}

void TweenSystem::cancel(int id) {
    if (Tween* t = search(id)) release(size_t(t - tweens_.data()));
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

inline void TweenSystem::finish(size_t slot) {
    Step& s = steps_[slot];
    TweenStep fn = std::move(s.complete);
    bool hasOwner = tweens_[slot].hasOwner;
    Component* owner = hasOwner ? s.owner.get() : nullptr;
    release(slot);                            // a restart made by the step takes this slot
    if (!fn || (hasOwner && !owner)) return;  // no step, or the component that asked for it is gone
    engine_.guard(owner, "tween completion", fn);
}

void TweenSystem::tick() {
    // Frame steps summed in floats fall just short of whole seconds; a 1 s tween must end
    // on the 60th frame, not the 61st.
    constexpr float kEpsilon = 1e-5f;
    const uint64_t frame = clock_.frameCount();
    // Only a completion can change the clock's steps during the tick (a scene it loads may
    // set a recorded clock): read again after each.
    float gameDt = clock_.deltaTime(), realDt = clock_.unscaledDeltaTime();
    ticking_ = true;
    const size_t count = walkEnd_ = tweens_.size();  // tweens made by completions start moving next frame
    Tween* all = tweens_.data();                     // moves only when a completion grows the list
    for (size_t i = 0; i < count; ++i) {
        // A completion may grow the list: `t` is not used once one has run.
        Tween& t = all[i];
        if (t.dead) continue;
        if (t.fresh) {
            t.fresh = false;
            continue;
        }
        Object* o = t.target.get();
        if (!o) {
            release(i);
            continue;
        }
        bool done = false;
        if (t.reachedEnd) {
            done = frame > t.frame;
        } else {
            float dt = t.realTime ? realDt : gameDt;
            if (frame == t.frame) dt = 0;  // a tween made this frame starts counting next frame
            if (t.delay > 0) {
                t.delay -= dt;
                if (t.delay > kEpsilon) continue;
                dt = std::max(-t.delay, 0.0f);
                t.delay = 0;
            }
            if (!t.started) {
                t.started = true;
                t.from = read(t, *o);
            }
            if (t.duration <= 0) {
                // Takes its end value at once; the completion step runs on the next frame.
                if (t.kind != Kind::Punch) apply(t, *o, 1);
                t.reachedEnd = true;
                t.frame = frame;
                continue;
            }
            t.elapsed += dt;
            float u = t.elapsed + kEpsilon >= t.duration ? 1.0f : t.elapsed / t.duration;
            apply(t, *o, u);
            done = u >= 1;
        }
        if (done) {
            cursor_ = i;  // a tween its completion makes in a later slot waits for the next frame
            finish(i);
            all = tweens_.data();
            gameDt = clock_.deltaTime();
            realDt = clock_.unscaledDeltaTime();
        }
    }
    ticking_ = false;
}

}  // namespace sky
