#pragma once
// A keyed path played on an object while the component is enabled: local position,
// rotation (Euler degrees) and scale keys at given times, blended linearly between keys.
// Enabling it starts the path from its first key; it counts game time, so a pause holds it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

class PathAnimation : public Component {
    SKY_COMPONENT(PathAnimation)
  public:
    Ref<Object> target;           // unset: the component's own object
    std::vector<float> times;     // seconds from the start, rising
    std::vector<Vec3> positions;  // one per time, or none to leave the position alone
    std::vector<Vec3> rotations;  // one per time, or none
    std::vector<Vec3> scales;     // one per time, or none
    bool loop = true;

    // Seconds into the path (after looping).
    float playhead() const { return playhead_; }
    // The pose the path gives at `t` seconds; leaves channels without keys untouched.
    void sample(float t, Transform& out) const;

    void onEnable() override;
    void onUpdate() override;

  private:
    bool keysFit();
    Object* animated();

    float elapsed_ = 0;
    float playhead_ = 0;
    bool complained_ = false;
    bool ownObject_ = true;
};

}  // namespace sky
