/*
 * Connects a component to the engine's services: its memory comes from the pools, and its routines
 * and timers go to the scheduler with the component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/Engine.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/HookList.h"
#include "engine/core/Reflection.h"

namespace sky {

void* Component::operator new(std::size_t size) {
    return componentpool::allocate(size);
}

// The destructor is virtual, so deleting through a Component pointer still passes the full class's
// size, matching the allocation.
void Component::operator delete(void* p, std::size_t size) noexcept {
    componentpool::release(p, size);
}

Component::~Component() {
    // Leaves the lists before the memory goes back to the pool; otherwise a hook pass could reach
    // a dead component.
    if (hookLists_) hookLists_->leave(*this);
}

const std::string& Component::className() const {
    return classInfo().name;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object in a live scene only the flag changes, and the engine is not told.
    if (object_ && object_->scene_ && object_->scene_->live()) engine().enabledChanged(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    return engine().scheduler().start(this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
    engine().scheduler().stop(id);
}
void Component::stopAllRoutines() {
    engine().scheduler().stopOwnedBy(this);
}

int Component::repeat(double delay, double interval, std::function<void()> fn) {
    return engine().scheduler().addTimer(this, delay, interval, true, std::move(fn));
}
int Component::after(double delay, std::function<void()> fn) {
    return engine().scheduler().addTimer(this, delay, 0, false, std::move(fn));
}
void Component::cancelTimer(int id) {
    engine().scheduler().cancelTimer(id);
}

}  // namespace sky
