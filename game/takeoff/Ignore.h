#pragma once
#include "engine/core/Component.h"

namespace sky {
class Collider;
}

// On a trigger volume: a stunt trigger that enters it is switched off for 2 s of game time,
// so it reports nothing to anyone meanwhile.
class Ignore : public sky::Component {
    SKY_COMPONENT(Ignore)
  public:
    sky::Routine enabledCollder(sky::Collider* other);

    void onTriggerEnter(const sky::Contact& contact) override;
};
