#pragma once
// Each time its object is shown it springs up from a fraction of its size, so a banner or
// a popup catches the eye. Real time: it pops just as well in slow motion or a pause.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class PopIn : public Component {
    SKY_COMPONENT(PopIn)
  public:
    float from = 0.4f;       // share of its size it starts at
    float duration = 0.45f;  // seconds

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    Vec3 size_{1, 1, 1};
    int tween_ = 0;
};

}  // namespace sky
