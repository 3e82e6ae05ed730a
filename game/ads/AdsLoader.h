#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdMobAdapter.h"
#include "game/ads/AppLovinAdapter.h"
#include "game/ads/IronSourceInterstitialAdapter.h"
#include "game/ads/IronSourceRewardedAdapter.h"
#include "game/ads/VideoAdsAdapter.h"

// The one place the menus and the level ask for ads. Each menu action has a placement
// that rotates through four network/kind steps; the direct show operations call one
// adapter, which may hand the request down its chain. The first controller made lives
// for the whole run; later copies remove themselves.
class AdsLoader : public sky::Component {
    SKY_COMPONENT(AdsLoader)
  public:
    static sky::Ref<AdsLoader> instance;

    sky::Ref<AdMobAdapter> admobObj;
    sky::Ref<AppLovinAdapter> applovinController;
    sky::Ref<VideoAdsAdapter> videoAdsObj;
    sky::Ref<IronSourceInterstitialAdapter> ISInterstitialObj;
    sky::Ref<IronSourceRewardedAdapter> ISRewardedObj;
    int32_t mainMenuCounter = 0;
    int32_t pauseCounter = 0;
    int32_t pauseRestartCounter = 0;
    int32_t pauseHomeCounter = 0;
    int32_t GOhomeCounter = 0;
    int32_t GONextCounter = 0;
    int32_t GOrestartCounter = 0;

    // Direct show operations: nothing off a phone.
    void ShowAdmob_Onnly();
    void ShowAdmob_Rewarded();
    void ShowApplovinInterstitialAd();
    void ShowApplovinRewarded();
    void ShowIronSourceInterstitialAd();
    void ShowIronSourceRewardedAd();
    void ShowVideoAds_VideoAd();
    void ShowVideoAds_RewardedVideo();
    void ShowApplovinBannerAd();

    // The AdMob banner.
    void ShowBanner_Top();
    void ShowBanner_Bottom();
    void ShowBanner_TopLeft();
    void ShowBanner_TopRight();
    void ShowBanner_BottomLeft();
    void ShowBanner_BottomRight();
    void ShowBanner_Center();
    void ShowBanner();
    void HideBanner();
    void DestroyBanners();

    // Placements.
    void MainMenu_Ads();
    void PauseMenuAds();
    void Pause_RestartAds();
    void Pause_HomeAds();
    void GameOver_HomeAds();
    void GameOver_NextAds();
    void GameOver_RestartAds();

    // Marks a free-cash video pending and asks for a rewarded video.
    void FreeCash();

    using Step = void (AdsLoader::*)();
    using Rotation = std::array<Step, 4>;

    void onCreate() override;
    void onEnable() override;

  private:
    void runPlacement(const char* name, int32_t& counter, const Rotation& steps);
    bool onPhone();
    bool duplicate_ = false;
    bool activated_ = false;
};
