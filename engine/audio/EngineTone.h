#pragma once
// A running engine's note, made sample by sample so its pitch can follow the load without
// a seam or a jump. The game thread sets the load; the mixer's thread renders.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sky {

class EngineTone {
  public:
    static constexpr float kIdleHz = 42, kTopHz = 165;
    // The firing note at a load from 0 (idle) to 1 (flat out); outside that, the ends.
    static float frequencyAt(float load);

    void setLoad(float load) { target_.store(load, std::memory_order_relaxed); }
    float load() const { return target_.load(std::memory_order_relaxed); }
    // The note the last render ended on (it glides toward the load's in about 0.1 s).
    float frequency() const { return freq_.load(std::memory_order_relaxed); }

    // Writes n mono samples in -1..1 at `rate` samples per second.
    void render(float* out, size_t n, int rate);

  private:
    std::atomic<float> target_{0};
    std::atomic<float> freq_{kIdleHz};
    float phase_ = 0, wobble_ = 0, rumble_ = 0;
    uint32_t noise_ = 0x9e3779b9u;
};

}  // namespace sky
