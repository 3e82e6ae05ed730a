#include "kit/input/DrivingButtons.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky::kit {

SKY_DESCRIBE(DrivingButtons) {
    c.readOnly("throttle", [](const DrivingButtons& b) { return b.held().throttle; })
        .readOnly("brake", [](const DrivingButtons& b) { return b.held().brake; })
        .readOnly("steer", [](const DrivingButtons& b) { return b.held().steer; });
}

void DrivingButtons::onUpdate() {
    const Input& in = engine().input();
    Vec2 size = in.screenSize();
    ScreenControls held;
    for (const Touch& t : in.touches()) {
        if (t.ended || t.position.y < size.y * 0.6f) continue;
        float u = t.position.x / std::max(size.x, 1.0f);
        if (u < 0.125f)
            held.steer -= 1;
        else if (u < 0.25f)
            held.steer += 1;
        else if (u > 0.875f)
            held.throttle = 1;
        else if (u > 0.75f)
            held.brake = 1;
    }
    held_ = held;
    setScreenControls(engine(), ScreenSlot::DrivingButtons, held_);
}

void DrivingButtons::onDisable() {
    held_ = {};
    setScreenControls(engine(), ScreenSlot::DrivingButtons, held_);
}

}  // namespace sky::kit
