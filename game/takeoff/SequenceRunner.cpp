#include "game/takeoff/SequenceRunner.h"

#include <memory>

#include "engine/Engine.h"
#include "game/takeoff/SequenceHost.h"

using namespace sky;

namespace takeoff {

namespace {

struct Run {
    Engine* engine;
    Handle<Component> owner;
    SequenceSteps steps;
    const char* host = nullptr;  // set once the sequence has moved onto a host
};
using RunPtr = std::shared_ptr<Run>;

// Where a stretch of steps run at once stopped.
enum class Stop { End, Tween, Wait, Host };
struct Pause {
    Stop why;
    size_t at;  // the step that started the tween or waits, or that must run on a host
};

void goOn(const RunPtr& r, Pause p);

// Runs steps from `i` for as long as they go straight on.
Pause runSteps(const RunPtr& r, size_t i) {
    for (; i < r->steps.size(); ++i) {
        SequenceStep& s = r->steps[i];
        if (s.host && !r->host) return {Stop::Host, i};
        if (s.run) s.run();
        if (s.tween) {
            Component* owner = r->owner.get();
            if (!owner) return {Stop::End, i};
            s.tween().onComplete([r, i] { goOn(r, runSteps(r, i + 1)); }, owner);
            return {Stop::Tween, i};
        }
        if (s.wait > 0) return {Stop::Wait, i};
    }
    return {Stop::End, i};
}

// Inside a routine: from step `from`, or (`waiting`) from the wait of the step `from`,
// which has run already. One routine carries the waits that follow one another, so the
// sequence keeps its place among the routines started after it.
Routine playIn(RunPtr r, size_t from, bool waiting) {
    Pause p = waiting ? Pause{Stop::Wait, from} : runSteps(r, from);
    while (p.why == Stop::Wait) {
        co_await waitSeconds(r->steps[p.at].wait);
        if (!r->owner.get()) co_return;
        p = runSteps(r, p.at + 1);
    }
    if (p.why == Stop::Host) goOn(r, p);
}

// Starts what a pause needs: the host's routine, or a routine for a wait reached outside one
// (at the start, or at a tween's end).
void goOn(const RunPtr& r, Pause p) {
    if (p.why == Stop::Host) {
        r->host = r->steps[p.at].host;
        SequenceHost::run(*r->engine, r->host, playIn(r, p.at, false));
    } else if (p.why == Stop::Wait) {
        if (r->host)
            SequenceHost::run(*r->engine, r->host, playIn(r, p.at, true));
        else if (Component* owner = r->owner.get())
            owner->startRoutine(playIn(r, p.at, true));
    }
}

RunPtr makeRun(Component& owner, SequenceSteps steps) {
    return std::make_shared<Run>(Run{&owner.engine(), &owner, std::move(steps)});
}

}  // namespace

void SequenceRunner::play(Component& owner, SequenceSteps steps) {
    RunPtr r = makeRun(owner, std::move(steps));
    goOn(r, runSteps(r, 0));
}

Routine SequenceRunner::routine(Component& owner, SequenceSteps steps) {
    return playIn(makeRun(owner, std::move(steps)), 0, false);
}

}  // namespace takeoff
