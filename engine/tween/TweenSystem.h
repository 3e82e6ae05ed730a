#pragma once
// Value tweens on objects: scale, local move, anchored move, scale punch, delayed calls.
// Tweens hold weak handles: when the target (or the owner of the completion step) is
// gone, the tween ends quietly.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenStep.h"

namespace sky {

class Engine;
class Object;
class Component;

class TweenSystem {
  public:
    enum class Kind : uint8_t { Scale, LocalMove, AnchoredMove, Punch, Call };

    // Adjusts a tween just made; every setter returns itself for chaining.
    class Builder {
      public:
        Builder& ease(Ease e) {
            if (Tween* t = system_.find(id_, slot_)) t->ease = e;
            return *this;
        }
        Builder& delay(float seconds) {
            Tween* t = system_.find(id_, slot_);
            if (!t) return *this;
            if (seconds > 0 && t->reachedEnd && t->kind != Kind::Call) {
                system_.delayAfterJump(*t, seconds);
                return *this;
            }
            t->delay = seconds;
            return *this;
        }
        // Counts real time, ignoring the global time scale (button pulses, the shine).
        Builder& realTime(bool on = true);
        // Runs when the tween ends at its end value. Tied to `owner` when given: a removed
        // owner drops the step.
        Builder& onComplete(TweenStep fn, Component* owner = nullptr) {
            if (Tween* t = system_.find(id_, slot_)) system_.setStep(*t, slot_, owner) = std::move(fn);
            return *this;
        }
        // The same for a lambda or function, made in the tween itself.
        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TweenStep> &&
                                                    std::is_invocable_v<std::decay_t<F>&>>>
        Builder& onComplete(F&& fn, Component* owner = nullptr) {
            if (Tween* t = system_.find(id_, slot_))
                system_.setStep(*t, slot_, owner).emplace(std::forward<F>(fn));
            return *this;
        }
        int id() const { return id_; }
        size_t slot() const { return slot_; }
        operator int() const { return id_; }  // NOLINT: `int id = tweens.scale(...)` reads well

      private:
        friend class TweenSystem;
        Builder(TweenSystem& s, int id, size_t slot) : system_(s), id_(id), slot_(slot) {}
        TweenSystem& system_;
        int id_;
        size_t slot_;  // where the tween sits, while it runs
    };

    explicit TweenSystem(Engine& engine);

    Builder scale(Object& target, const Vec3& to, float duration) {
        return add(Kind::Scale, &target, to, duration);
    }
    Builder moveLocal(Object& target, const Vec3& to, float duration) {
        return add(Kind::LocalMove, &target, to, duration);
    }
    Builder moveAnchored(Object& target, const Vec3& to, float duration) {
        return add(Kind::AnchoredMove, &target, to, duration);
    }
    // Shakes the scale by up to `punch` and settles back where it started.
    Builder punchScale(Object& target, const Vec3& punch, float duration, int vibrato = 10);
    Builder delayedCall(Component& owner, float delay, std::function<void()> fn);

    void cancel(int id);
    void cancelAllOn(const Object& target);
    bool running(int id) const;
    size_t count() const { return tweens_.size() - freeCount_; }

    // Advances every tween by this frame's step (scaled or real) and runs completions.
    void tick();

  private:
    // What every frame reads, one cache line a tween: at 10k tweens the walk is bound by the
    // lines it touches. The completion step and its owner sit apart (Step, same slot).
    struct alignas(64) Tween {
        // The frame it was made in; from reachedEnd on, the frame it took its end value in
        // (only the first matters before the end, only the second after it).
        uint64_t frame = 0;
        Handle<Object> target;
        int id = 0;
        bool dead = false;
        bool started = false;     // start value read
        bool reachedEnd = false;  // end value applied, completion due next frame
        bool realTime = false;
        Kind kind = Kind::Scale;
        Ease ease = Ease::Linear;
        bool fresh = false;  // made by a completion in a slot the tick has still to pass: skipped once
        bool hasOwner = false;
        float duration = 0, delay = 0, elapsed = 0;
        Vec3 from{}, to{};
    };
    static_assert(sizeof(Tween) == 64, "a tween's per-frame state is one cache line");
    // Read when a tween ends (and by punches).
    struct alignas(64) Step {
        TweenStep complete;
        Handle<Component> owner;
        int vibrato = 10;  // set by punchScale, read by punches only
    };
    static_assert(sizeof(Step) == 64, "a tween's completion is one cache line");
    // Here in the header, so a completion that restarts its tween makes the next one
    // without a call.
    Builder add(Kind kind, Object* target, const Vec3& to, float duration) {
        const size_t slot = freeCount_ ? free_[--freeCount_] : grow();
        Tween& t = tweens_[slot];
        t = Tween{};  // release() has emptied its step and owner
        t.id = nextId_++;
        // A slot the running tick has yet to reach would otherwise move in the frame it was made.
        t.fresh = ticking_ && slot > cursor_ && slot < walkEnd_;
        t.kind = kind;
        t.target = target;
        t.to = to;
        t.duration = duration;
        t.frame = clock_.frameCount();
        if (duration <= 0 && kind != Kind::Call && kind != Kind::Punch && target) jumpToEnd(t, *target);
        return Builder(*this, t.id, slot);
    }
    size_t grow();
    void jumpToEnd(Tween& t, Object& target);
    // The builder names the slot its tween was made in. A tween never leaves its slot and an
    // ended one's id is 0, so the slot holds it or no running tween has that id.
    Tween* find(int id, size_t slot) {
        Tween& t = tweens_[slot];
        return t.id == id && !t.dead ? &t : nullptr;
    }
    Tween* search(int id);
    // Ties the completion of tween `t` (in `slot`) to `owner`, when given; returns the step to set.
    TweenStep& setStep(Tween& t, size_t slot, Component* owner) {
        Step& s = steps_[slot];
        if (owner) {
            t.hasOwner = true;
            s.owner = owner;
        }
        return s.complete;
    }
    static void delayAfterJump(Tween& t, float seconds);
    void release(size_t slot);
    static Vec3 read(const Tween& t, Object& o);
    void apply(const Tween& t, Object& o, float u);
    void applyPunch(const Tween& t, Object& o, float u);
    void finish(size_t slot);

    Engine& engine_;
    const Clock& clock_;
    // Ended tweens leave their slot to the next one made (a restart takes the slot of the
    // tween it follows), so a scene's tweens restarting every second neither grow the list
    // nor reorder it.
    std::vector<Tween> tweens_;
    std::vector<Step> steps_;  // tweens_[i]'s step is steps_[i]
    // The free slots, last freed on top: free_[0, freeCount_). As long as the list, so that
    // freeing a slot never grows it.
    std::vector<size_t> free_;
    size_t freeCount_ = 0;
    bool ticking_ = false;
    size_t cursor_ = 0;   // during a tick: the slot whose completion runs
    size_t walkEnd_ = 0;  // during a tick: the slots it passes (tweens made later are appended)
    int nextId_ = 1;
};

}  // namespace sky
