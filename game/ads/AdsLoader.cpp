/*
 * Turns menu actions into ad requests. A placement checks the remote ads switch, runs the step its
 * counter points at and moves the counter on, and the step calls one adapter if the game runs on a
 * phone. One controller is kept across scene loads, so the rotations carry on from scene to scene.
 * The static instance decides which copy that is, and it must be claimed in onCreate, before
 * onEnable sets up the counters.
 */
#include "game/ads/AdsLoader.h"

#include "engine/Engine.h"
#include "engine/core/Caught.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/platform/RemoteSettings.h"
#include "game/shell/Keys.h"
#include "kit/ads/AdSandbox.h"
#include "kit/ads/AppLovinClient.h"

using namespace sky;

Ref<AdsLoader> AdsLoader::instance;

namespace {

constexpr float kBannerCentre = -10000, kBannerBottom = -50000;

// The rotations: which direct show operation each step of a placement calls.
const AdsLoader::Rotation kMainMenu = {&AdsLoader::ShowAdmob_Onnly, &AdsLoader::ShowApplovinInterstitialAd,
                                       &AdsLoader::ShowIronSourceInterstitialAd,
                                       &AdsLoader::ShowVideoAds_VideoAd};
// Differs from the main menu in its middle steps: ironSource comes before AppLovin.
const AdsLoader::Rotation kPause = {&AdsLoader::ShowAdmob_Onnly, &AdsLoader::ShowIronSourceInterstitialAd,
                                    &AdsLoader::ShowApplovinInterstitialAd, &AdsLoader::ShowVideoAds_VideoAd};
// Rewarded videos only, from two networks in turn: calls 1 and 3 go to AdMob, calls 2 and 4 to
// AppLovin. The pair is written twice because every rotation has four steps.
const AdsLoader::Rotation kPauseRestart = {&AdsLoader::ShowAdmob_Rewarded, &AdsLoader::ShowApplovinRewarded,
                                           &AdsLoader::ShowAdmob_Rewarded, &AdsLoader::ShowApplovinRewarded};
// Same order as the main menu but with its own counter, so the two advance independently.
const AdsLoader::Rotation kPauseHome = {&AdsLoader::ShowAdmob_Onnly, &AdsLoader::ShowApplovinInterstitialAd,
                                        &AdsLoader::ShowIronSourceInterstitialAd,
                                        &AdsLoader::ShowVideoAds_VideoAd};
const AdsLoader::Rotation kGameOverHome = {
    &AdsLoader::ShowAdmob_Onnly, &AdsLoader::ShowApplovinInterstitialAd,
    &AdsLoader::ShowIronSourceInterstitialAd, &AdsLoader::ShowVideoAds_VideoAd};
// The video network comes third here and AppLovin last.
const AdsLoader::Rotation kGameOverNext = {
    &AdsLoader::ShowAdmob_Onnly, &AdsLoader::ShowIronSourceInterstitialAd, &AdsLoader::ShowVideoAds_VideoAd,
    &AdsLoader::ShowApplovinInterstitialAd};
// The only rotation that opens with AppLovin. It uses AppLovin twice and mixes one rewarded video
// in with the interstitials.
const AdsLoader::Rotation kGameOverRestart = {
    &AdsLoader::ShowApplovinInterstitialAd, &AdsLoader::ShowAdmob_Rewarded,
    &AdsLoader::ShowApplovinInterstitialAd, &AdsLoader::ShowIronSourceInterstitialAd};

// Read afresh on each call, so a changed remote value takes effect at the next placement. The
// default is passed along for when no remote value is set.
bool adsOn(Engine& e) {
    return e.remote().readBool(keys::AdsStatus, keys::AdsStatusDefault);
}

}  // namespace

// Besides the placements, the counters are exposed as fields and each direct show call as an
// operation, so a single step can be run without turning a rotation.
SKY_DESCRIBE(AdsLoader) {
    c.instance(AdsLoader::instance)
        .field("admobObj", &AdsLoader::admobObj)
        .field("applovinController", &AdsLoader::applovinController)
        .field("videoAdsObj", &AdsLoader::videoAdsObj)
        .field("ISInterstitialObj", &AdsLoader::ISInterstitialObj)
        .field("ISRewardedObj", &AdsLoader::ISRewardedObj)
        .field("mainMenuCounter", &AdsLoader::mainMenuCounter)
        .field("pauseCounter", &AdsLoader::pauseCounter)
        .field("pauseRestartCounter", &AdsLoader::pauseRestartCounter)
        .field("pauseHomeCounter", &AdsLoader::pauseHomeCounter)
        .field("GOhomeCounter", &AdsLoader::GOhomeCounter)
        .field("GONextCounter", &AdsLoader::GONextCounter)
        .field("GOrestartCounter", &AdsLoader::GOrestartCounter)
        .op("ShowAdmob_Onnly", &AdsLoader::ShowAdmob_Onnly)
        .op("ShowAdmob_Rewarded", &AdsLoader::ShowAdmob_Rewarded)
        .op("ShowApplovinInterstitialAd", &AdsLoader::ShowApplovinInterstitialAd)
        .op("ShowApplovinRewarded", &AdsLoader::ShowApplovinRewarded)
        .op("ShowIronSourceInterstitialAd", &AdsLoader::ShowIronSourceInterstitialAd)
        .op("ShowIronSourceRewardedAd", &AdsLoader::ShowIronSourceRewardedAd)
        .op("ShowVideoAds_VideoAd", &AdsLoader::ShowVideoAds_VideoAd)
        .op("ShowVideoAds_RewardedVideo", &AdsLoader::ShowVideoAds_RewardedVideo)
        .op("ShowApplovinBannerAd", &AdsLoader::ShowApplovinBannerAd)
        .op("ShowBanner_Top", &AdsLoader::ShowBanner_Top)
        .op("ShowBanner_Bottom", &AdsLoader::ShowBanner_Bottom)
        .op("ShowBanner_TopLeft", &AdsLoader::ShowBanner_TopLeft)
        .op("ShowBanner_TopRight", &AdsLoader::ShowBanner_TopRight)
        .op("ShowBanner_BottomLeft", &AdsLoader::ShowBanner_BottomLeft)
        .op("ShowBanner_BottomRight", &AdsLoader::ShowBanner_BottomRight)
        .op("ShowBanner_Center", &AdsLoader::ShowBanner_Center)
        .op("ShowBanner", &AdsLoader::ShowBanner)
        .op("HideBanner", &AdsLoader::HideBanner)
        .op("DestroyBanners", &AdsLoader::DestroyBanners)
        .op("MainMenu_Ads", &AdsLoader::MainMenu_Ads)
        .op("PauseMenuAds", &AdsLoader::PauseMenuAds)
        .op("Pause_RestartAds", &AdsLoader::Pause_RestartAds)
        .op("Pause_HomeAds", &AdsLoader::Pause_HomeAds)
        .op("GameOver_HomeAds", &AdsLoader::GameOver_HomeAds)
        .op("GameOver_NextAds", &AdsLoader::GameOver_NextAds)
        .op("GameOver_RestartAds", &AdsLoader::GameOver_RestartAds)
        .op("FreeCash", &AdsLoader::FreeCash);
}

void AdsLoader::onCreate() {
    // The check against this matters: a controller that already holds the place must not take
    // itself for a duplicate.
    if (AdsLoader* live = instance.get(); live && live != this) {
        // A later scene's copy: the first controller keeps its counters.
        duplicate_ = true;
        // The whole object goes, not just this component. The flag is set before that, so if
        // onEnable still runs on this copy, it does nothing.
        engine().remove(object());
        return;
    }
    // Claims the place and keeps the object through scene loads. Both are needed: later copies
    // test the instance, and it must still be alive when they do.
    instance = this;
    engine().keepAcrossLoads(object());
}

void AdsLoader::onEnable() {
    // Only the kept controller gets past this, and only once. Enabling it again later does not
    // send the rotations back to their first step.
    if (duplicate_ || activated_) return;
    activated_ = true;
    mainMenuCounter = pauseCounter = pauseRestartCounter = pauseHomeCounter = 0;
    GOhomeCounter = GONextCounter = GOrestartCounter = 0;
    engine().platform().setSleepTimeout(-1);  // the screen never dims while the game runs
}

// Asked of the platform on each call. The show operations test it before they touch their adapter,
// so off a phone the adapter reference is not used.
bool AdsLoader::onPhone() {
    return engine().platform().isPhone();
}

// ---- direct show operations

void AdsLoader::ShowAdmob_Onnly() {
    if (onPhone()) admobObj->ShowInterstitial();
}
void AdsLoader::ShowAdmob_Rewarded() {
    if (onPhone()) admobObj->ShowRewardBasedVideo();
}
void AdsLoader::ShowApplovinInterstitialAd() {
    if (onPhone()) applovinController->ShowInterstitial();
}
void AdsLoader::ShowApplovinRewarded() {
    if (onPhone()) applovinController->ShowRewardedInterstitial();
}
void AdsLoader::ShowIronSourceInterstitialAd() {
    if (onPhone()) ISInterstitialObj->ShowInterstitial();
}
void AdsLoader::ShowIronSourceRewardedAd() {
    if (onPhone()) ISRewardedObj->ShowRewardedVideo();
}
void AdsLoader::ShowVideoAds_VideoAd() {
    // The argument picks the video network's placement: this is the plain video, and the rewarded
    // one has its own operation below.
    if (onPhone()) videoAdsObj->ShowAd("video");
}
void AdsLoader::ShowVideoAds_RewardedVideo() {
    if (onPhone()) videoAdsObj->ShowAd("rewardedVideo");
}

void AdsLoader::ShowApplovinBannerAd() {
    if (!onPhone()) return;
    // This call goes straight to the sandbox's AppLovin client and not through an adapter, so it
    // brings its own error guard, as the placements do.
    catchAndLog("ShowApplovinBannerAd", [&] {
        kit::AdSandbox::require(object()).appLovin().showBanner(kBannerCentre, kBannerBottom);
    });
}

// ---- banners

void AdsLoader::ShowBanner_Top() {
    if (onPhone()) admobObj->ShowBanner_Top();
}
void AdsLoader::ShowBanner_Bottom() {
    if (onPhone()) admobObj->ShowBanner_Bottom();
}
void AdsLoader::ShowBanner_TopLeft() {
    if (onPhone()) admobObj->ShowBanner_TopLeft();
}
void AdsLoader::ShowBanner_TopRight() {
    if (onPhone()) admobObj->ShowBanner_TopRight();
}
void AdsLoader::ShowBanner_BottomLeft() {
    if (onPhone()) admobObj->ShowBanner_BottomLeft();
}
void AdsLoader::ShowBanner_BottomRight() {
    if (onPhone()) admobObj->ShowBanner_BottomRight();
}
void AdsLoader::ShowBanner_Center() {
    if (onPhone()) admobObj->ShowBanner_Center();
}
void AdsLoader::ShowBanner() {
    if (onPhone()) admobObj->ShowBanner();
}
void AdsLoader::HideBanner() {
    if (onPhone()) admobObj->HideBanner();
}
void AdsLoader::DestroyBanners() {
    admobObj->DestroyBanner();
}

// ---- placements

void AdsLoader::runPlacement(const char* name, int32_t& counter, const Rotation& steps) {
    // Runs one step of a rotation. From counter 0, four calls run steps 0, 1, 2 and 3 and leave
    // the counter at 1, 2, 3 and 0, so the fifth call starts over. The counter comes in by
    // reference, which lets all seven placements share this code.
    catchAndLog(name, [&] {
        // With ads switched off the counter stays put, and the rotation resumes at the same step
        // once they are on again.
        if (!adsOn(engine())) return;
        int32_t c = counter;
        // A counter outside 0 to 3 matches neither branch: nothing is shown and the value stays as
        // it is.
        if (c >= 0 && c <= 2) {
            (this->*steps[size_t(c)])();
            // The counter moves only after the step has returned. If the step throws, this line is
            // skipped and the next call tries the same step again. Off a phone the step returns
            // without showing anything, and the counter still advances.
            counter = c + 1;
        } else if (c == 3) {
            (this->*steps[3])();
            // The last step wraps round to the first.
            counter = 0;
        }
    });
}

// Each placement pairs its own counter with its own table. The name passed along labels the
// guarded call.
void AdsLoader::MainMenu_Ads() {
    runPlacement("MainMenu_Ads", mainMenuCounter, kMainMenu);
}
void AdsLoader::PauseMenuAds() {
    runPlacement("PauseMenuAds", pauseCounter, kPause);
}
void AdsLoader::Pause_RestartAds() {
    runPlacement("Pause_RestartAds", pauseRestartCounter, kPauseRestart);
}
void AdsLoader::Pause_HomeAds() {
    runPlacement("Pause_HomeAds", pauseHomeCounter, kPauseHome);
}
void AdsLoader::GameOver_HomeAds() {
    runPlacement("GameOver_HomeAds", GOhomeCounter, kGameOverHome);
}
void AdsLoader::GameOver_NextAds() {
    runPlacement("GameOver_NextAds", GONextCounter, kGameOverNext);
}
void AdsLoader::GameOver_RestartAds() {
    runPlacement("GameOver_RestartAds", GOrestartCounter, kGameOverRestart);
}

// Not a rotation: it always asks AdMob for the rewarded video, and with ads off it leaves the
// saved mark untouched as well.
void AdsLoader::FreeCash() {
    catchAndLog("FreeCash", [&] {
        if (!adsOn(engine())) return;
        // Written before the video is requested, so the mark is already in place when a reward
        // event comes in.
        engine().prefs().write(keys::FreeCash, 1);
        ShowAdmob_Rewarded();
    });
}
