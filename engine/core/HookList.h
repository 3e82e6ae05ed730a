#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace sky {

struct ClassInfo;

// The components that take one per-frame hook, in the order they became active. Only
// classes that override the hook stay in its list, so a frame costs nothing for the rest.
//
// A run calls the entries that were there when it began and are still active and not
// being removed; components that become active during a run join it after the run (their
// first call is in the next pass). Entries that stop being active stay where they are
// until the run ends, so one switched off and on again within a run keeps its turn.
class HookList {
  public:
    explicit HookList(FrameHook hook) : hook_(hook) {}
    HookList(const HookList&) = delete;
    HookList& operator=(const HookList&) = delete;

    // Joins when its class overrides the hook (`classHooks`: the class's FrameHook bits).
    void add(Component& c, uint8_t classHooks);
    // The component is gone for good (retired or destroyed).
    void drop(Component& c);

    template <class Call>
    void run(Call&& call) {
        ++running_;
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            // Components made at different times sit apart in memory: ask for one a few
            // turns ahead, so its memory is on the way while this one runs.
            if (i + kPrefetchAhead < n) {
                const char* ahead = reinterpret_cast<const char*>(items_[i + kPrefetchAhead]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);  // a class's own fields start past the base's
            }
            Component* c = items_[i];
            if (!c || !c->live_ || c->removing_) continue;
            call(*c);
        }
        if (--running_ == 0 && stale_) compact();
    }

    size_t size() const { return items_.size(); }
    // An entry stopped being active: the next compaction takes it out.
    void noteInactive(const Component& c) {
        if (c.hookSlot_[int(hook_)] != kNoHookSlot) stale_ = true;
    }

  private:
    static constexpr size_t kPrefetchAhead = 8;
    void forget(size_t i);
    void compact();

    FrameHook hook_;
    std::vector<Component*> items_;  // nullptr: gone, skipped until the next compaction
    int running_ = 0;
    bool stale_ = false;  // holes or inactive entries wait for compaction
};

// The three lists an engine keeps, reachable from each component in them.
struct HookLists {
    HookList update{FrameHook::Update};
    HookList fixedUpdate{FrameHook::FixedUpdate};
    HookList lateUpdate{FrameHook::LateUpdate};

    HookList& operator[](FrameHook h) {
        return h == FrameHook::Update ? update : h == FrameHook::FixedUpdate ? fixedUpdate : lateUpdate;
    }
    void join(Component& c);
    void leave(Component& c);
    void deactivated(const Component& c) {
        update.noteInactive(c);
        fixedUpdate.noteInactive(c);
        lateUpdate.noteInactive(c);
    }
};

}  // namespace sky
