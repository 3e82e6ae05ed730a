#pragma once
// One runner for the take-off's timed sequences: the zones' cut scenes and the three
// transformations. A sequence is a table of steps; each step does its work at once and
// then either starts a tween (the next step follows its completion, in the tween pass) or
// waits in game time (in a routine, in the routine pass) or goes straight on. A step can
// move the rest of the sequence onto a host object that outlives the owner's object.
// Nothing of a sequence runs once its owner is gone: a tween's completion is tied to the
// owner, and a wait that ends after the owner was removed ends the sequence.
#include <functional>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/tween/TweenSystem.h"

namespace sky {
class Component;
}

namespace takeoff {

struct SequenceStep {
    std::function<void()> run{};  // what the step does, at once
    // A tween the step starts next; the sequence moves on at its end.
    std::function<sky::TweenSystem::Builder()> tween{};
    double wait = 0;  // with no tween: game seconds before the next step (0: at once)
    // From this step on the sequence runs in a routine on a root object of this name, which
    // goes when the routine ends: the rest goes on after the owner's object is hidden.
    const char* host = nullptr;
};
using SequenceSteps = std::vector<SequenceStep>;

class SequenceRunner {
  public:
    // Plays the steps for `owner`, starting now. Waits run in a routine of the owner (so
    // hiding its object stops them) until a step names a host.
    static void play(sky::Component& owner, SequenceSteps steps);
    // The same sequence as a routine for the owner to start itself; the first step runs
    // when the routine starts.
    static sky::Routine routine(sky::Component& owner, SequenceSteps steps);
};

}  // namespace takeoff
