#pragma once
#include "engine/core/Component.h"

// The slow pulse on the instruction OK buttons: 0.92 times the scale and back, 0.6 s each
// way, in real time so it pulses while the level is paused. It starts the first time the
// component is enabled and then runs for the component's life: hiding or disabling it
// does not stop it, and a later enable does not start a second pulse on top (which would
// also creep the button's size, each step being relative to the scale it finds).
class bubbleEffect : public sky::Component {
    SKY_COMPONENT(bubbleEffect)
  public:
    void onEnable() override;

  private:
    void shrink();
    void grow();
    bool started_ = false;
};
