#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Places the level's environment (ground, roads, scenery, water, traffic) on the first frame;
// a background load of the scene has built it during its loading frames.
class GamePlayManager : public sky::Component {
    SKY_COMPONENT(GamePlayManager)
  public:
    sky::TemplateRef environmentTemplate;
    sky::Ref<sky::Object> environment;

    void onStart() override;
};
