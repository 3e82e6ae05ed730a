#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// The post pass on a camera: drawn when both are enabled on the drawing camera and the
// quality level is 2.
class PostProcessLayer : public Component {
    SKY_COMPONENT(PostProcessLayer)
};

class PostProcessVolume : public Component {
    SKY_COMPONENT(PostProcessVolume)
};

}  // namespace sky
