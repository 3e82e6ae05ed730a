#pragma once
#include "engine/core/Math.h"
#include "engine/render/Particles.h"
#include "engine/render/ScreenFlash.h"

namespace sky {

// What the renderer reads each frame besides the scene: the active scene's fog and sky,
// and the quality level the player chose (kept across scene loads).
struct RenderState {
    bool fogEnabled = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 0;
    float fogEnd = 1000;
    Color skyColor{0.55f, 0.75f, 0.95f, 1};
    float ambient = 0.35f;
    // 0 low: no shadows, lower resolution; 1 medium: shadows; 2 high: full resolution and
    // the post pass.
    int qualityLevel = 1;
    // The effects' sprites; the game emits them through engine().render().particles.
    Particles particles;
    // The edge glow the interface pass draws under the canvases.
    ScreenFlash flash;
};

}  // namespace sky
