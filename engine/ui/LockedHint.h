#pragma once
// Says what a locked button waits for: shows `hint` (a label saying what unlocks it)
// while the button is locked, and hides it once it is not. Locked means: `icon`'s picture
// is `lockedSprite` when both are set (a screen that switches its buttons off for a moment
// does not make every button read as locked), else that the button cannot be pressed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {

class LockedHint : public Component {
    SKY_COMPONENT(LockedHint)
  public:
    Ref<Object> hint;
    Ref<Object> icon;
    std::string lockedSprite;

    void onUpdate() override;
};

}  // namespace sky
