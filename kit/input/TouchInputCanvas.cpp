/*
 * Treats the first touch as a stick centred where it went down and writes its deflection to the
 * TouchCanvas slot each frame. The half where the drag began, not where the finger is now, picks
 * the pair of axes.
 */
#include "kit/input/TouchInputCanvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky::kit {

SKY_DESCRIBE(TouchInputCanvas) {
    c.field("stickRadius", &TouchInputCanvas::stickRadius);
}

void TouchInputCanvas::onUpdate() {
    const Input& in = engine().input();
    ScreenControls out;
    const Touch* touch = in.touches().empty() ? nullptr : &in.touches().front();
    if (touch && !touch->ended) {
        if (touch->began || !dragging_) origin_ = touch->position;
        dragging_ = true;
        // The floor of 1 avoids dividing by zero. At the default 120, a 60 pixel drag gives 0.5.
        float r = std::max(stickRadius, 1.0f);
        float dx = std::clamp((touch->position.x - origin_.x) / r, -1.0f, 1.0f);
        float dy = std::clamp((touch->position.y - origin_.y) / r, -1.0f, 1.0f);
        if (origin_.x < in.screenSize().x * 0.5f) {
            out.lift = -dy;  // drag up to climb
            out.yaw = dx;
        } else {
            out.pitch = dy;  // drag down pulls the nose up
            out.roll = dx;
        }
    } else {
        dragging_ = false;
    }
    setScreenControls(engine(), ScreenSlot::TouchCanvas, out);
}

void TouchInputCanvas::onDisable() {
    dragging_ = false;
    setScreenControls(engine(), ScreenSlot::TouchCanvas, {});
}

}  // namespace sky::kit
