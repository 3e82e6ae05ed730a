#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace sky {

class Component;
class Clock;

// Runs timed routines and repeating timers. Routines resume in the order they were
// started; each resume is a scene-error boundary.
class Scheduler {
  public:
    using Guard = std::function<void(Component*, const char*, const std::function<void()>&)>;

    Scheduler(const Clock& clock, Guard guard) : clock_(clock), guard_(std::move(guard)) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine owned by `owner`: it runs at once until its first wait.
    RoutineId start(Component* owner, Routine routine);
    void stop(RoutineId id);
    void stopOwnedBy(const Component* owner);
    bool running(RoutineId id) const;
    size_t routineCount() const;

    int addTimer(Component* owner, double delay, double interval, bool repeating, std::function<void()> fn);
    void cancelTimer(int id);
    void cancelTimersOf(const Component* owner);

    // One pass: timers due, then every routine whose wait is over, in start order.
    void tick(uint64_t frame);

  private:
    struct Entry {
        RoutineId id;
        Routine::HandleType handle;
        Handle<Component> owner;
        const Component* ownerKey;
        uint64_t waitFrame = 0;  // frame the wait began in
        double waitUntil = 0;    // clock value the timed waits end at
        // The wait, copied from the routine's frame when it begins, so a pass over the
        // waiting routines reads only these entries.
        WaitKind waitKind = WaitKind::None;
        RoutineId waitRoutine = 0;
        bool finished = false;
        bool resuming = false;       // its step is running (perhaps under another's)
        bool stopRequested = false;  // stopped from inside a step: destroyed when it returns
    };
    struct Timer {
        int id;
        Handle<Component> owner;
        const Component* ownerKey;
        double due;
        double interval;
        bool repeating;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void resume(Entry& e);
    void armWait(Entry& e);
    bool ready(const Entry& e, uint64_t frame) const;
    void finish(Entry& e);
    Entry* find(RoutineId id);

    // What the waiting routines wait for, gathered as their waits begin: while every one
    // waits on game time that has not come yet, a pass has nothing to resume and skips them.
    void noteWait(const Entry& e);
    double earliestDue_ = 0;
    bool untimedWaits_ = true;  // some routine waits on a frame, real time or another routine

    const Clock& clock_;
    Guard guard_;
    std::vector<std::unique_ptr<Entry>> routines_;
    std::vector<Timer> timers_;
    RoutineId nextId_ = 1;
    int nextTimer_ = 1;
};

}  // namespace sky
