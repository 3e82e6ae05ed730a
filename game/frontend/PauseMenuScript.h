#pragma once
#include "engine/core/Component.h"

// The buttons of the "Pause" screen: each asks for its placement's ad, then loads its scene.
class PauseMenuScript : public sky::Component {
    SKY_COMPONENT(PauseMenuScript)
  public:
    void PauseMenuPlay();
    void PauseMenu_HomePlay();
    void PauseMenu_RestartPlay();
    void Next_Scene();
};
