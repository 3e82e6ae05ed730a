#pragma once
// The sandbox AdMob client: initialisation, default requests, the single rewarded-video
// object, interstitials and banners.
#include <memory>
#include <string>

#include "kit/ads/AdMobAd.h"

namespace sky::kit {

class AdSandbox;

class AdMobClient {
  public:
    // Banner positions as AdMob numbers them.
    enum Position {
        Top = 0,
        Bottom = 1,
        TopLeft = 2,
        TopRight = 3,
        BottomLeft = 4,
        BottomRight = 5,
        Center = 6
    };

    explicit AdMobClient(AdSandbox& sandbox) : sandbox_(sandbox) {}

    void initialize(const std::string& appId);
    bool initialized() const { return initialized_; }
    AdMobRequest buildRequest() const { return AdMobRequest{true}; }

    std::shared_ptr<AdMobAd> rewardBasedVideo();
    std::shared_ptr<AdMobAd> createInterstitial(const std::string& unitId);
    // The standard banner size is the only one the sandbox draws.
    std::shared_ptr<AdMobAd> createBanner(const std::string& unitId, int position);

  private:
    AdSandbox& sandbox_;
    bool initialized_ = false;
    std::shared_ptr<AdMobAd> rewarded_;
};

}  // namespace sky::kit
