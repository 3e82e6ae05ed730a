#include "engine/audio/EngineTone.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {
constexpr float kTau = 6.28318530718f;
}

float EngineTone::frequencyAt(float load) {
    return kIdleHz + (kTopHz - kIdleHz) * std::clamp(load, 0.f, 1.f);
}

void EngineTone::render(float* out, size_t n, int rate) {
    if (rate <= 0) return;
    const float target = frequencyAt(load());
    const float glide = 1 - std::exp(-1.f / (0.08f * float(rate)));
    float f = frequency();
    for (size_t i = 0; i < n; ++i) {
        f += (target - f) * glide;
        phase_ += f / float(rate);
        phase_ -= std::floor(phase_);
        // A few harmonics of a saw (no aliasing at these notes), a rough edge of noise
        // that grows with the revs, and a slow wobble so idle is not a plain buzz.
        float p = phase_ * kTau;
        float v = std::sin(p) + 0.5f * std::sin(2 * p) + 0.33f * std::sin(3 * p) + 0.2f * std::sin(4 * p) +
                  0.12f * std::sin(6 * p);
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        float white = float(noise_) / 2147483648.0f - 1.0f;
        rumble_ += (white - rumble_) * 0.08f;
        wobble_ += 7.f / float(rate);
        wobble_ -= std::floor(wobble_);
        float share = (f - kIdleHz) / (kTopHz - kIdleHz);
        v = v * (0.85f + 0.15f * std::sin(wobble_ * kTau)) + rumble_ * (0.6f + 1.2f * share);
        out[i] = v * 0.22f;
    }
    freq_.store(f, std::memory_order_relaxed);
}

}  // namespace sky
