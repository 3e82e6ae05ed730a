#pragma once
#include "engine/core/Component.h"

// The quick pulse on menu buttons: 0.98 times the scale and back, 0.2 s each way, in real
// time. It runs while the component is active and enabled; stopping leaves the scale where
// it was, and the next start pulses from there.
class BubbleFast : public sky::Component {
    SKY_COMPONENT(BubbleFast)
  public:
    int id1 = 0;  // the shrinking step's tween
    int id2 = 0;  // the growing step's tween

    void bubbleEffect1();  // shrink, then bubbleEffect2
    void bubbleEffect2();  // grow back, then bubbleEffect1

    void onEnable() override;
    void onDisable() override;
};
