#pragma once
#include <cstdint>

namespace sky {

enum class Ease : uint8_t { Linear, ElasticOut, SineInOut, Spring };

// Share of the way from start to end at fraction u (0..1) of the duration. Every ease
// gives exactly 0 at u = 0 and exactly 1 at u = 1; elastic and spring overshoot between.
float easeFactor(Ease ease, float u);

// Exactly a at the start and exactly b at the end: a + (b - a) * 1 is not always b in floats.
inline float easeValue(Ease ease, float a, float b, float u) {
    if (u <= 0) return a;
    if (u >= 1) return b;
    return a + (b - a) * easeFactor(ease, u);
}

}  // namespace sky
