#pragma once
#include "engine/core/Component.h"

// The buttons of the "Game Over" screen: each asks for its placement's ad, then loads its scene.
class GameOverScript : public sky::Component {
    SKY_COMPONENT(GameOverScript)
  public:
    void GOHome();
    void GO_NextPlay();
    void GO_RestartPlay();
};
