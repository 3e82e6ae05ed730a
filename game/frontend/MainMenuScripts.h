#pragma once
#include "engine/core/Component.h"

// The play button of the main-menu scene: an ad, then the "Pause" screen.
class MainMenuScripts : public sky::Component {
    SKY_COMPONENT(MainMenuScripts)
  public:
    void MainMenuPlay();
};
