#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

class Scene;

// A view of the world. The active, enabled camera with the highest depth draws; on a tie
// the one on the object tagged "MainCamera", else the first in scene order.
class Camera : public Component {
    SKY_COMPONENT(Camera)
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    int depth = 0;

    // The camera that draws the scene now, or null.
    static Camera* current(Scene& scene);
};

}  // namespace sky
