#include "engine/core/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace sky {
namespace {
// Sums of frame steps drift, and waits often come as floats (0.2f is 0.2000000030):
// a wait must not end a frame late for either reason.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    for (auto& e : routines_)
        if (e->handle) e->handle.destroy();
}

RoutineId Scheduler::start(Component* owner, Routine routine) {
    if (!routine) return 0;
    if (!owner || !owner->object().activeInHierarchy()) {
        // Hiding an object stops its routines; one started on a hidden object would run unseen.
        log::warning(
            "A routine cannot start on a hidden object" +
            (owner ? " ('" + owner->object().path() + "', " + owner->className() + ")" : std::string()));
        return 0;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = routine.release();
    entry->owner = owner;
    entry->ownerKey = owner;
    Entry& e = *entry;
    routines_.push_back(std::move(entry));
    resume(e);
    return e.id;
}

void Scheduler::resume(Entry& e) {
    e.resuming = true;
    Component* owner = e.owner.get();
    Routine::HandleType h = e.handle;
    guard_(owner, "routine", [h] {
        h.promise().error = nullptr;
        h.resume();
        if (auto err = h.promise().error) std::rethrow_exception(err);
    });
    e.resuming = false;
    // A routine whose step threw ends there, as the step's remaining work does.
    if (e.stopRequested || h.done() || h.promise().error) {
        h.destroy();
        e.handle = {};
        e.finished = true;
        return;
    }
    armWait(e);
}

void Scheduler::armWait(Entry& e) {
    const Wait& w = e.handle.promise().wait;
    // Waits count from the frame the step ran in, whichever step of the frame that was, so
    // nextFrame() always means the next frame.
    e.waitFrame = clock_.frameCount();
    e.waitKind = w.kind;
    e.waitRoutine = w.routine;
    switch (w.kind) {
        case WaitKind::GameSeconds:
            e.waitUntil = clock_.time() + w.amount;
            break;
        case WaitKind::RealSeconds:
            e.waitUntil = clock_.unscaledTime() + w.amount;
            break;
        default:
            e.waitUntil = 0;
            break;
    }
    noteWait(e);
}

void Scheduler::noteWait(const Entry& e) {
    if (e.waitKind == WaitKind::GameSeconds)
        earliestDue_ = std::min(earliestDue_, e.waitUntil);
    else
        untimedWaits_ = true;
}

bool Scheduler::ready(const Entry& e, uint64_t frame) const {
    switch (e.waitKind) {
        case WaitKind::GameSeconds:
            return clock_.time() + kEpsilon >= e.waitUntil && frame > e.waitFrame;
        case WaitKind::RealSeconds:
            return clock_.unscaledTime() + kEpsilon >= e.waitUntil && frame > e.waitFrame;
        case WaitKind::Routine:
            return !running(e.waitRoutine);
        case WaitKind::NextFrame:
        case WaitKind::None:
            return frame > e.waitFrame;
    }
    return true;
}

void Scheduler::finish(Entry& e) {
    if (e.finished) return;
    if (e.resuming) {
        // Its step is on the stack (its own, or one that started a routine which stopped
        // it): the frame goes once that step returns.
        e.stopRequested = true;
        return;
    }
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.finished = true;
}

Scheduler::Entry* Scheduler::find(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) return e.get();
    return nullptr;
}

void Scheduler::stop(RoutineId id) {
    if (Entry* e = find(id)) finish(*e);
}

void Scheduler::stopOwnedBy(const Component* owner) {
    for (auto& e : routines_)
        if (e->ownerKey == owner && !e->finished) finish(*e);
}

bool Scheduler::running(RoutineId id) const {
    for (auto& e : routines_)
        if (e->id == id) return !e->finished && !e->stopRequested;
    return false;
}

size_t Scheduler::routineCount() const {
    return size_t(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e->finished; }));
}

int Scheduler::addTimer(Component* owner, double delay, double interval, bool repeating,
                        std::function<void()> fn) {
    int id = nextTimer_++;
    timers_.push_back({id, owner, owner, clock_.time() + delay, interval, repeating, std::move(fn)});
    return id;
}

void Scheduler::cancelTimer(int id) {
    for (auto& t : timers_)
        if (t.id == id) t.cancelled = true;
}

void Scheduler::cancelTimersOf(const Component* owner) {
    for (auto& t : timers_)
        if (t.ownerKey == owner) t.cancelled = true;
}

void Scheduler::tick(uint64_t frame) {
    double now = clock_.time();
    // Timers first; a timer callback may add timers, so walk by index over the current set.
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].cancelled) continue;
        Component* owner = timers_[i].owner.get();
        if (!owner) {
            timers_[i].cancelled = true;
            continue;
        }
        if (!owner->object().activeInHierarchy() || now + kEpsilon < timers_[i].due) continue;
        if (timers_[i].repeating) {
            double interval = std::max(timers_[i].interval, 1e-3);
            while (timers_[i].due <= now + kEpsilon) timers_[i].due += interval;
        } else {
            timers_[i].cancelled = true;
        }
        auto fn = timers_[i].fn;  // the callback may grow timers_
        guard_(owner, "timer", fn);
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });

    if (!untimedWaits_ && now + kEpsilon < earliestDue_) return;
    // Gathered afresh: the routines passed over below, and every wait that begins meanwhile.
    earliestDue_ = std::numeric_limits<double>::infinity();
    untimedWaits_ = false;
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *routines_[i];
        if (e.finished) continue;
        if (!e.owner.get()) {
            finish(e);
            continue;
        }
        if (ready(e, frame))
            resume(e);
        else
            noteWait(e);
    }
    std::erase_if(routines_, [](const std::unique_ptr<Entry>& e) { return e->finished; });
}

}  // namespace sky
