#pragma once
#include "engine/core/Component.h"

// On the explosion: a short slow motion, then the level fails and the game stands frozen
// and silent behind the failed dialog.
class AfterBlast : public sky::Component {
    SKY_COMPONENT(AfterBlast)
  public:
    sky::Routine slowMotion();

    void onEnable() override;
};
