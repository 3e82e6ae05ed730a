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
class Image : public Component {
    SKY_COMPONENT(Image)
  public:
    Color color{1, 1, 1, 1};
    float fillAmount = 1.0f;
    SpriteRef sprite;
};

}  // namespace sky
