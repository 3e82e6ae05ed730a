#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

class Scene;

// A view of the world. The active, enabled camera with the highest depth draws; on a tie
// the one on the object tagged "MainCamera", else the first in scene order.
// While it draws, its view widens a little with its own speed (`speedWidening` degrees at
// `wideningSpeed` metres a second and above), and `shake` jolts it for a moment.
class Camera : public Component, public Instances<Camera> {
    SKY_COMPONENT(Camera)
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    int depth = 0;
    float speedWidening = 7;
    float wideningSpeed = 90;

    // The camera that draws the scene now, or null.
    static Camera* current(Scene& scene);

    // A jolt of `strength` (about the degrees of the first kick) that dies out over
    // `seconds`; a stronger one overrides a weaker one still running.
    void shake(float strength, float seconds);
    // Moves the speed estimate and the shake on by `dt` seconds of game time, the camera
    // now being at `position`. The renderer calls it once per drawn frame.
    void advanceEffects(const Vec3& position, float dt);
    // The field of view to draw with and the shake's turn of the view this frame.
    float drawnFieldOfView() const;
    Quat shakeTurn() const;
    float shakeLeft() const { return shakeLeft_; }

  private:
    Vec3 lastPosition_{0, 0, 0};
    bool hasLast_ = false;
    float speed_ = 0;
    float shakeStrength_ = 0, shakeTime_ = 0, shakeLeft_ = 0, shakePhase_ = 0;
};

}  // namespace sky
