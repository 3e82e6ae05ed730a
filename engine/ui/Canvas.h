#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace sky {

// A root of UI drawing; canvases draw in order of sortingOrder, highest on top.
class Canvas : public Component {
    SKY_COMPONENT(Canvas)
  public:
    int sortingOrder = 0;
};

}  // namespace sky
