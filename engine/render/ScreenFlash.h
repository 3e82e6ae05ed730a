#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace sky {

// A glow along the window's edges that fades out: the game's "that counted" for a moment
// (a ring passed). Timed on the unscaled clock, so a slowed or paused game still fades it.
struct ScreenFlash {
    Color color{1, 1, 1, 0};
    double startedAt = 0;
    float seconds = 0;

    void start(const Color& c, float length, double now) {
        color = c;
        startedAt = now;
        seconds = length;
    }
    // 1 as it starts, easing to 0 when it is over (0 when none runs).
    float strength(double now) const {
        if (seconds <= 0) return 0;
        float t = float((now - startedAt) / seconds);
        if (t < 0 || t >= 1) return 0;
        return (1 - t) * (1 - t);
    }
};

}  // namespace sky
