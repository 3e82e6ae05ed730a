#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// A text label.
class Text : public Component {
    SKY_COMPONENT(Text)
  public:
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 24;
};

}  // namespace sky
