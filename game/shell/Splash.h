#pragma once
#include "engine/core/Component.h"

// The start-up of the first scene: waits, then asks the loader for the main menu.
class Splash : public sky::Component {
    SKY_COMPONENT(Splash)
  public:
    bool ClearData = false;  // development aid: erase all progress first

    void onStart() override;

  private:
    sky::Routine startUp();
};
