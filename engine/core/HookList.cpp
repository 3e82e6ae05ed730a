#include "engine/core/HookList.h"

#include "engine/core/Reflection.h"

namespace sky {

void HookList::add(Component& c, uint8_t classHooks) {
    if (!(classHooks & (1u << int(hook_)))) return;
    uint32_t& slot = c.hookSlot_[int(hook_)];
    if (slot != kNoHookSlot) return;  // still in the list from before
    slot = uint32_t(items_.size());
    items_.push_back(&c);
}

void HookList::drop(Component& c) {
    uint32_t& slot = c.hookSlot_[int(hook_)];
    if (slot == kNoHookSlot) return;
    forget(slot);
}

void HookList::forget(size_t i) {
    if (Component* c = items_[i]) c->hookSlot_[int(hook_)] = kNoHookSlot;
    items_[i] = nullptr;
    stale_ = true;
}

// Between runs: entries that are gone or no longer active leave, the rest keep their order.
void HookList::compact() {
    stale_ = false;
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Component* c = items_[i];
        if (!c) continue;
        if (!c->live_ || c->removing_) {
            c->hookSlot_[int(hook_)] = kNoHookSlot;
            continue;
        }
        c->hookSlot_[int(hook_)] = uint32_t(out);
        items_[out++] = c;
    }
    items_.resize(out);
}

void HookLists::join(Component& c) {
    c.hookLists_ = this;
    const uint8_t hooks = c.classInfo().hooks;  // a scene's worth join at once: read it once
    update.add(c, hooks);
    fixedUpdate.add(c, hooks);
    lateUpdate.add(c, hooks);
}

void HookLists::leave(Component& c) {
    update.drop(c);
    fixedUpdate.drop(c);
    lateUpdate.drop(c);
    c.hookLists_ = nullptr;
}

}  // namespace sky
