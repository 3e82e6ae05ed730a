/*
 * Declares the AdMob component: its three ads, the requests they load with, and the scene
 * references it needs for ids and fallbacks. The public operations show and request ads, while the
 * private helpers build the handlers and guard the banner.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdIds.h"
#include "kit/ads/AdMobAd.h"

// Forward declarations are enough for the references below; the source file includes the full
// types.
class VideoAdsAdapter;
class IronSourceInterstitialAdapter;

namespace sky::kit {
class AdMobClient;
}

// AdMob: interstitials (falling back to ironSource), the rewarded video (falling back to
// the video network) and the banner.
class AdMobAdapter : public sky::Component {
    SKY_COMPONENT(AdMobAdapter)
  public:
    // The three ads are null until the first onEnable. They are shared pointers, so other holders
    // may keep an ad alive.
    std::shared_ptr<sky::kit::AdMobAd> bannerView;
    std::shared_ptr<sky::kit::AdMobAd> interstitial;
    std::shared_ptr<sky::kit::AdMobAd> rewardBasedVideo;
    sky::Ref<VideoAdsAdapter> videoAdsObj;
    sky::Ref<IronSourceInterstitialAdapter> ISInterstitialObj;
    sky::Ref<AdIds> adidsObj;
    sky::kit::AdMobRequest request_reward;
    sky::kit::AdMobRequest request_Inter;
    sky::kit::AdMobRequest request_Banner;

    void ShowInterstitial();
    void ShowRewardBasedVideo();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    void ShowBanner_Top();
    void ShowBanner_Bottom();
    void ShowBanner_TopLeft();
    void ShowBanner_TopRight();
    void ShowBanner_BottomLeft();
    void ShowBanner_BottomRight();
    void ShowBanner_Center();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    void onEnable() override;

  private:
    sky::kit::AdMobClient& client();
    void placeBanner(int position);
    sky::kit::AdMobAd& banner();
    sky::kit::AdMobEvents interstitialEvents();
    sky::kit::AdMobEvents rewardedEvents();
    sky::kit::AdMobEvents bannerEvents();
    // Set by the first onEnable and never cleared.
    bool started_ = false;
};
