#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// A bar with a value between minValue and maxValue (the loading bar, volume sliders).
class Slider : public Component {
    SKY_COMPONENT(Slider)
  public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;

    void setValue(float v);
    float normalized() const;
};

}  // namespace sky
