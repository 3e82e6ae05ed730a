#pragma once
// Value tweens on objects: scale, local move, anchored move, scale punch, delayed calls.
// Tweens hold weak handles: when the target (or the owner of the completion step) is
// gone, the tween ends quietly.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenStep.h"

namespace sky {

class Engine;
class Object;
class Component;

class TweenSystem {
  public:
    enum class Kind { Scale, LocalMove, AnchoredMove, Punch, Call };

    // Adjusts a tween just made; every setter returns itself for chaining.
    class Builder {
      public:
        Builder(TweenSystem& s, int id, size_t slot) : system_(s), id_(id), slot_(slot) {}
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
            if (Tween* t = system_.find(id_, slot_)) {
                t->complete = std::move(fn);
                if (owner) system_.setOwner(*t, owner);
            }
            return *this;
        }
        int id() const { return id_; }
        size_t slot() const { return slot_; }
        operator int() const { return id_; }  // NOLINT: `int id = tweens.scale(...)` reads well

      private:
        TweenSystem& system_;
        int id_;
        size_t slot_;  // where the tween sits, while it runs
    };

    explicit TweenSystem(Engine& engine) : engine_(engine) {}

    Builder scale(Object& target, const Vec3& to, float duration);
    Builder moveLocal(Object& target, const Vec3& to, float duration);
    Builder moveAnchored(Object& target, const Vec3& to, float duration);
    // Shakes the scale by up to `punch` and settles back where it started.
    Builder punchScale(Object& target, const Vec3& punch, float duration, int vibrato = 10);
    Builder delayedCall(Component& owner, float delay, std::function<void()> fn);

    void cancel(int id);
    void cancelAllOn(const Object& target);
    bool running(int id) const;
    size_t count() const { return tweens_.size() - free_.size(); }

    // Advances every tween by this frame's step (scaled or real) and runs completions.
    void tick();

  private:
    // Everything but the step, so a reused slot is set afresh with plain stores. What every
    // frame reads comes first: at 10k tweens the walk is bound by the cache lines it touches.
    struct TweenState {
        bool dead = false;
        bool started = false;     // start value read
        bool reachedEnd = false;  // end value applied, completion due next frame
        bool realTime = false;
        Kind kind = Kind::Scale;
        Ease ease = Ease::Linear;
        int id = 0;
        Handle<Object> target;
        uint64_t bornInTick = 0;  // made by a completion during that tick: it starts moving next frame
        uint64_t createdFrame = 0, endFrame = 0;
        float duration = 0, delay = 0, elapsed = 0;
        Vec3 from{}, to{};
        Vec3 base{};
        int vibrato = 10;
        bool hasOwner = false;
        Handle<Component> owner;
    };
    struct Tween : TweenState {
        TweenStep complete;
    };
    Builder add(Kind kind, Object* target, const Vec3& to, float duration);
    // The builder names the slot it was made in: found there without a search.
    Tween* find(int id, size_t slot = SIZE_MAX) {
        if (slot < tweens_.size() && tweens_[slot].id == id)
            return tweens_[slot].dead ? nullptr : &tweens_[slot];
        return search(id);
    }
    Tween* search(int id);
    static void setOwner(Tween& t, Component* owner);
    static void delayAfterJump(Tween& t, float seconds);
    void release(size_t slot);
    Vec3 read(const Tween& t, Object& o) const;
    void apply(const Tween& t, Object& o, float u);
    void finish(Tween& t);

    Engine& engine_;
    // Ended tweens leave their slot to the next one made (a restart takes the slot of the
    // tween it follows), so a scene's tweens restarting every second neither grow the list
    // nor reorder it.
    std::vector<Tween> tweens_;
    std::vector<size_t> free_;
    uint64_t ticks_ = 0;
    bool ticking_ = false;
    int nextId_ = 1;
};

}  // namespace sky
