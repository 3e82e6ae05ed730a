#include "engine/core/Handle.h"

namespace sky {
namespace {

struct SlotTable {
    std::vector<Tracked::Slot> slots;
    std::vector<uint32_t> free;
};

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
// The browser's library has no constant-initialised vector: made on first use and never
// torn down, at the cost of a function-local static's guard (paid by making and retiring
// objects; handle reads go through Tracked::slots_).
SlotTable& table() {
    static SlotTable* t = new SlotTable;
    return *t;
}
#else
// Set up before any code runs and never torn down, so objects still alive at exit may
// retire into it, without the guard a function-local static costs every call.
union TableStorage {
    constexpr TableStorage() : table() {}
    ~TableStorage() {}
    SlotTable table;
};
constinit TableStorage gStorage;

SlotTable& table() {
    return gStorage.table;
}
#endif

}  // namespace

Tracked::Tracked() {
    SlotTable& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        slots_ = t.slots.data();
        slotCount_ = t.slots.size();
    }
    Slot& s = t.slots[slot_];
    s.ptr = this;
    generation_ = s.generation;
}

Tracked::~Tracked() {
    retire();
    table().free.push_back(slot_);
}

void Tracked::retire() {
    if (retired_) return;
    retired_ = true;
    Slot& s = table().slots[slot_];
    s.ptr = nullptr;
    if (++s.generation == 0) s.generation = 1;
}

}  // namespace sky
