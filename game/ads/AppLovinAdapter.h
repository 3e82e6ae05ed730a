#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class VideoAdsAdapter;
class IronSourceRewardedAdapter;

namespace sky::kit {
class AppLovinClient;
}

// AppLovin: interstitials (falling back to the video network), rewarded videos (falling
// back to ironSource) and a banner. Its client speaks in text messages.
class AppLovinAdapter : public sky::Component {
    SKY_COMPONENT(AppLovinAdapter)
  public:
    sky::Ref<VideoAdsAdapter> videoAdsObj;
    sky::Ref<IronSourceRewardedAdapter> ISRewardedObj;

    void ShowInterstitial();
    void ShowRewardedInterstitial();
    void ShowBanner();
    void onAppLovinEventReceived(std::string text);
    void Log(std::string text);

    void onEnable() override;

  private:
    sky::kit::AppLovinClient& client();
    bool started_ = false;
};
