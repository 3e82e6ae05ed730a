#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdIds.h"
#include "kit/ads/VideoAdsClient.h"

class AppLovinAdapter;

// The video-ad network: the plain "video" placement (last link of the interstitial chain)
// and "rewardedVideo" (falling back to AppLovin).
class VideoAdsAdapter : public sky::Component {
    SKY_COMPONENT(VideoAdsAdapter)
  public:
    bool enableTestMode = false;
    sky::Ref<AppLovinAdapter> applovinController;
    sky::Ref<AdIds> adidsObj;
    static bool isNative;  // the video being shown is a plain, unrewarded one

    void ShowAd(std::string placement);
    void HandleShowResult(sky::kit::VideoAdsClient::ShowResult result);

    void onEnable() override;

  private:
    sky::kit::VideoAdsClient& client();
    sky::Routine waitUntilInitialised(double startedAt);
    bool started_ = false;
};
