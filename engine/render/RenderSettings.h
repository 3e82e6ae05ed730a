#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// A 3D scene's fog, sky and ambient light; copied into engine().render() when the scene
// starts, so game code can change the live values afterwards.
class RenderSettings : public Component {
    SKY_COMPONENT(RenderSettings)
  public:
    bool fogEnabled = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 0;
    float fogEnd = 1000;
    Color skyColor{0.55f, 0.75f, 0.95f, 1};
    float ambient = 0.35f;

    void onCreate() override;
};

}  // namespace sky
