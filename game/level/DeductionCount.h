#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// On the player's vehicle: charges a crash into traffic or scenery (once per 2 s), fails
// the level when the cash does not cover it, and fails it on a fall into water.
class DeductionCount : public sky::Component {
    SKY_COMPONENT(DeductionCount)
  public:
    sky::Ref<sky::Object> earningImage;
    sky::Ref<sky::Object> deductionImage;
    int32_t amount = 0;
    bool Isfailed = false;
    bool iscollision = false;

    void onCollisionEnter(const sky::Contact& contact) override;
    void onTriggerEnter(const sky::Contact& contact) override;

  private:
    sky::Routine cooldown();
    void crashFeedback(const sky::Contact& contact);
};
