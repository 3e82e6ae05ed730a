#pragma once
// Marks an object the car-style camera may follow.
#include "engine/core/Component.h"

namespace sky::kit {

class CarVehicle : public Component {
    SKY_COMPONENT(CarVehicle)
};

}  // namespace sky::kit
