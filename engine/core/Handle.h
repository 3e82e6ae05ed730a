#pragma once
// Weak, generation-checked handles. Anything that holds on to an object or component
// across frames (routines, tweens, timers, contact pairs, driver designators) holds one
// of these, so work on something that has been removed ends quietly.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky {

// Base of everything a handle can point at. Takes a slot in the process-wide table on
// construction; retire() (or the destructor) bumps the slot's generation.
class Tracked {
  public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    bool retired() const { return retired_; }

    // Invalidates every handle to this object now, before its destructor runs.
    void retire();

    // Here in the header: every handle read of every frame comes through it.
    static Tracked* lookup(uint32_t slot, uint32_t generation) {
        if (slot >= slotCount_) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.ptr : nullptr;
    }

    // One entry of the process-wide table: who holds the slot, and its generation.
    struct Slot {
        Tracked* ptr = nullptr;
        uint32_t generation = 1;
    };

  private:
    // Where the table (Handle.cpp) keeps its entries, updated whenever it grows; set before
    // any code runs, so a read needs no guard.
    static inline Slot* slots_ = nullptr;
    static inline size_t slotCount_ = 0;

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool retired_ = false;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(const T* p) {  // NOLINT: implicit by design, handles are made from pointers everywhere
        if (p && !p->retired()) {
            slot_ = p->slot();
            generation_ = p->generation();
        }
    }

    // An empty handle's generation, 0, is no slot's: it needs no test of its own.
    T* get() const { return static_cast<T*>(Tracked::lookup(slot_, generation_)); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
    bool empty() const { return generation_ == 0; }
    void reset() { slot_ = generation_ = 0; }

    uint64_t key() const { return (uint64_t(slot_) << 32) | generation_; }

  private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live object
};

}  // namespace sky
