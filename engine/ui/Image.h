#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// A picture or a plain coloured rectangle; fillAmount cuts it (0..1) for bars and timers.
// cornerRadius rounds its corners and borderWidth draws an edge of borderColor inside it
// (both in reference pixels, so they scale with the canvas); 0 keeps it square and bare.
class Image : public Component {
    SKY_COMPONENT(Image)
  public:
    Color color{1, 1, 1, 1};
    float fillAmount = 1.0f;
    SpriteRef sprite;
    float cornerRadius = 0;
    float borderWidth = 0;
    Color borderColor{1, 1, 1, 0.2f};
};

}  // namespace sky
