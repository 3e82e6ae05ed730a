#pragma once
// Per-vehicle settings of the car-style camera: a vehicle carrying these is followed from
// its own distance and height instead of the camera's.
#include "engine/core/Component.h"

namespace sky::kit {

class CarCameraSettings : public Component {
    SKY_COMPONENT(CarCameraSettings)
  public:
    float distance = 6;
    float height = 2;
};

}  // namespace sky::kit
