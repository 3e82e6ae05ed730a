#pragma once
// State that belongs to one running game but to no object in its scenes (the player's input
// mode, the autopilot): one value per type, made on first use and destroyed with the engine,
// so a later engine never sees an earlier one's values.
#include <cstddef>
#include <memory>
#include <vector>

namespace sky {

class EngineSlots {
  public:
    EngineSlots() = default;
    EngineSlots(const EngineSlots&) = delete;
    EngineSlots& operator=(const EngineSlots&) = delete;
    // Last made, first destroyed, as with members.
    ~EngineSlots() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) slots_[*it].reset();
    }

    template <class T>
    T& get() {
        size_t id = idOf<T>();
        if (id >= slots_.size()) slots_.resize(id + 1);
        if (!slots_[id]) {
            slots_[id] = std::make_unique<Holder<T>>();
            made_.push_back(id);
        }
        return static_cast<Holder<T>&>(*slots_[id]).value;
    }
    // The value if it was made, without making it.
    template <class T>
    T* find() {
        size_t id = idOf<T>();
        return id < slots_.size() && slots_[id] ? &static_cast<Holder<T>&>(*slots_[id]).value : nullptr;
    }

  private:
    struct Base {
        virtual ~Base() = default;
    };
    template <class T>
    struct Holder : Base {
        T value{};
    };
    // Ids are handed out on the main thread, the one that runs engines.
    static size_t nextId() {
        static size_t next = 0;
        return next++;
    }
    template <class T>
    static size_t idOf() {
        static const size_t id = nextId();
        return id;
    }
    std::vector<std::unique_ptr<Base>> slots_;  // by id
    std::vector<size_t> made_;                  // ids in the order they were made
};

}  // namespace sky
