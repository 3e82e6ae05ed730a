#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// Screen-space placement of a UI element. The anchored position is the element's local
// position (x, y) relative to its anchor, which the window places in its parent.
class RectTransform : public Component {
    SKY_COMPONENT(RectTransform)
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& p);
};

}  // namespace sky
