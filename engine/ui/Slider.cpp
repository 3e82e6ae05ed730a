/*
 * Describes the slider's fields and its SetValue operation, which clamps to the range.
 */
#include "engine/ui/Slider.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Slider) {
    c.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("interactable", &Slider::interactable)
        .op("SetValue", &Slider::setValue);
}

void Slider::setValue(float v) {
    value = std::clamp(v, minValue, maxValue);
}

float Slider::normalized() const {
    // An empty range gives 0 rather than a division by zero; 5 in 0..20 gives 0.25.
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0;
}

}  // namespace sky
