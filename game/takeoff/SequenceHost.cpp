/*
 * Gives a routine a root object of its own, checks every frame whether it still runs, and removes
 * the object once it does not.
 */
#include "game/takeoff/SequenceHost.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

using namespace sky;

namespace takeoff {

SKY_DESCRIBE(SequenceHost) {}

RoutineId SequenceHost::run(Engine& engine, const std::string& name, Routine routine) {
    Object& o = engine.scene().createObject(name);
    auto& host = o.add<SequenceHost>();
    host.routine_ = host.startRoutine(std::move(routine));
    // Without a routine id there is nothing to wait for.
    if (!host.routine_) engine.remove(o);
    return host.routine_;
}

void SequenceHost::onUpdate() {
    if (!engine().scheduler().running(routine_)) engine().remove(object());
}

}  // namespace takeoff
