#pragma once
#include "engine/core/Component.h"

// On each ring: reports a pass (the player entering and then leaving) to the running mode.
class CheckPointCollect : public sky::Component {
    SKY_COMPONENT(CheckPointCollect)
  public:
    bool isCheckpointCollected = false;

    void onTriggerEnter(const sky::Contact& contact) override;
    void onTriggerExit(const sky::Contact& contact) override;
};
