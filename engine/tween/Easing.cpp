/*
 * Maps clamped time to eased progress, one formula per curve.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {
constexpr float kPi = 3.14159265358979f;
}

float easeFactor(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::ElasticOut: {
            if (u <= 0) return 0;
            // The formula itself ends near 1.0005, so the end is set exactly.
            if (u >= 1) return 1;
            constexpr float p = 0.3f;
            // A decaying sine around 1: u = 0.15 gives about 1.35, u = 0.3 gives 0.875.
            return 1.0f + std::pow(2.0f, -10.0f * u) * std::sin((u - p / 4.0f) * (2.0f * kPi) / p);
        }
        case Ease::SineInOut:
            return -(std::cos(kPi * u) - 1.0f) / 2.0f;
        case Ease::Spring: {
            if (u >= 1) return 1;
            float s = std::sin(u * kPi * (0.2f + 2.5f * u * u * u)) * std::pow(1.0f - u, 2.2f) + u;
            // The extra factor shrinks to 1 as u reaches 1.
            return s * (1.0f + 1.2f * (1.0f - u));
        }
    }
    return u;
}

}  // namespace sky
