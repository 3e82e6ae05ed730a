#pragma once
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// On the player's vehicle: pays for stunt ramps (once per cooldown) and coins (always),
// and tells the tutorial about stunts.
class StuntsCount : public sky::Component {
    SKY_COMPONENT(StuntsCount)
  public:
    sky::Ref<sky::Object> soundMasterAudioSource;
    sky::Ref<sky::Object> stuntCrossedMeassage;
    int32_t rewardOnStuntComplete = 0;
    sky::Ref<sky::Object> scoreCountText;
    bool isCheckpointCollected = false;
    sky::AudioClipRef ohYeahClip;
    sky::AudioClipRef coinPick;
    std::vector<std::string> descriptionStunts{"WOW..!! Nice Stunt", "Superb Stunt..!! Get More",
                                               "Great.!! You Look Nice Rider", "Oh Yeah!! Go for more"};

    void onEnable() override;
    void onTriggerEnter(const sky::Contact& contact) override;
    void onTriggerExit(const sky::Contact& contact) override;

  private:
    sky::Routine endCooldown();
    void playClip(const sky::AudioClipRef& clip);
    void showCash(int cash);
};
