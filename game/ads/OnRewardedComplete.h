#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Pays the free-cash reward when any network reports a watched rewarded video. Reached
// through `instance`, the one created last.
class OnRewardedComplete : public sky::Component {
    SKY_COMPONENT(OnRewardedComplete)
  public:
    static constexpr int32_t kReward = 100;
    static sky::Ref<OnRewardedComplete> instance;

    // Pays only while a free-cash video is pending, so a second signal for the same
    // video, or a video from a placement, pays nothing.
    void GiveReward();

    void onCreate() override;
};
