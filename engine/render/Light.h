#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// The sun: a directional light shining along its object's forward axis.
class Light : public Component, public Instances<Light> {
    SKY_COMPONENT(Light)
  public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
};

}  // namespace sky
