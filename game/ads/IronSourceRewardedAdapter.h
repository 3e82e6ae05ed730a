#pragma once
#include "engine/core/Component.h"

namespace sky::kit {
class IronSourceClient;
}

// ironSource rewarded videos: the last link of the rewarded chain.
class IronSourceRewardedAdapter : public sky::Component {
    SKY_COMPONENT(IronSourceRewardedAdapter)
  public:
    void ShowRewardedVideo();

    void onEnable() override;

  private:
    sky::kit::IronSourceClient& client();
    bool started_ = false;
};
