#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// A text label. A `shadow` with some cover is drawn under it, a little down and right, so a
// label over the world reads against bright sky and dark ground alike.
class Text : public Component {
    SKY_COMPONENT(Text)
  public:
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 24;
    Color shadow{0, 0, 0, 0};
};

}  // namespace sky
