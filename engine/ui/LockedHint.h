#pragma once
// Says what a locked button waits for: shows `hint` (a label saying what unlocks it)
// while the button on this object cannot be pressed, and hides it once it can.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {

class LockedHint : public Component {
    SKY_COMPONENT(LockedHint)
  public:
    Ref<Object> hint;

    void onUpdate() override;
};

}  // namespace sky
