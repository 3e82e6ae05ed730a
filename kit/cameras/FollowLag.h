#pragma once
// The lag every follow camera uses: frame-rate independent easing towards the wanted pose,
// and a jump to it (no lag) on the first frame, after snap(), and whenever the target is
// another object, so a camera handed a new vehicle does not glide across the map to it.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace sky {
class Object;
}

namespace sky::kit {

class FollowLag {
  public:
    // Starts this frame's step towards `target`: the share of the remaining way to cover
    // now, 1 when the camera jumps.
    float begin(const Object& target, float dt, float smoothing);
    // Eases the heading (radians, the short way round) and returns it.
    float yaw(float want, float k);
    // Eases the position and returns it; ends the frame's step.
    Vec3 position(const Vec3& want, float k);
    void snap() { placed_ = false; }

  private:
    Handle<Object> last_;  // a handle, so a new object where the old one was is still new
    bool placed_ = false;
    float yaw_ = 0;
    Vec3 position_{};
};

}  // namespace sky::kit
