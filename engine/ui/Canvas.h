#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// A root of UI drawing; canvases draw in order of sortingOrder, highest on top.
class Canvas : public Component, public Instances<Canvas> {
    SKY_COMPONENT(Canvas)
  public:
    int sortingOrder = 0;
};

}  // namespace sky
