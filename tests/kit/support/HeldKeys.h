#pragma once
// The controls a vehicle form reads with only these keys held (button mode, a 1000x600
// screen, no pad): the tables of key-mapping tests compare these.
#include <vector>

#include "engine/core/Input.h"
#include "kit/input/Bindings.h"
#include "kit/input/VehicleControls.h"

namespace skytest {

inline sky::kit::VehicleControls controlsWithKeysHeld(
    const std::vector<const char*>& keys, sky::kit::ControlProfile profile,
    const sky::kit::Bindings& bindings = sky::kit::defaultBindings()) {
    sky::Input in;
    in.setScreenSize({1000, 600});
    for (const char* k : keys) in.setHeld(k, true);
    return sky::kit::mapControls(in, sky::kit::MobileInputMode::Buttons, {}, profile, bindings);
}

}  // namespace skytest
