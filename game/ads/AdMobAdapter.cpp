/*
 * Drives the AdMob ads through the sandbox's client. The first enable initializes the client,
 * makes the three ads, attaches their event handlers and preloads the interstitial and the
 * rewarded video. Show calls use a loaded ad or hand the request to another network, and close
 * events ask for the next ad. The banner is loaded only by the placement calls. The request
 * methods need the ads that onEnable makes, and throw a SceneError before that.
 */
#include "game/ads/AdMobAdapter.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "game/ads/IronSourceInterstitialAdapter.h"
#include "game/ads/OnRewardedComplete.h"
#include "game/ads/VideoAdsAdapter.h"
#include "kit/ads/AdMobClient.h"
#include "kit/ads/AdSandbox.h"
#include "kit/ads/AdTypes.h"

using namespace sky;
using kit::AdMobAd;
using kit::AdMobClient;
using kit::AdMobEvents;

namespace {

// An ad not made yet reads as an empty Json value, so the state can be inspected before onEnable
// has run.
Json adState(const std::shared_ptr<AdMobAd>& ad) {
    return ad ? Json(ad->state()) : Json();
}

// Ad objects outlive no adapter: each handler checks the adapter is still there.
template <class F>
auto onAdapter(AdMobAdapter* a, F f) {
    // The lambda keeps this handle by value and not the raw pointer. An event that arrives after
    // the adapter is gone gets null from get() and is dropped.
    Handle<AdMobAdapter> h(a);
    return [h, f](auto&&... args) {
        if (AdMobAdapter* self = h.get()) f(*self, args...);
    };
}

}  // namespace

// Ads and requests are exposed read-only, as state text and built flags, because onEnable makes
// them and a scene has no value to give. The references are fields for the scene to set;
// required() marks adidsObj, which onEnable reads at once for the app id.
SKY_DESCRIBE(AdMobAdapter) {
    c.readOnly("bannerView", [](const AdMobAdapter& a) { return adState(a.bannerView); })
        .readOnly("interstitial", [](const AdMobAdapter& a) { return adState(a.interstitial); })
        .readOnly("rewardBasedVideo", [](const AdMobAdapter& a) { return adState(a.rewardBasedVideo); })
        .field("videoAdsObj", &AdMobAdapter::videoAdsObj)
        .field("ISInterstitialObj", &AdMobAdapter::ISInterstitialObj)
        .field("adidsObj", &AdMobAdapter::adidsObj)
        .required()
        .readOnly("request_reward", [](const AdMobAdapter& a) { return Json(a.request_reward.built); })
        .readOnly("request_Inter", [](const AdMobAdapter& a) { return Json(a.request_Inter.built); })
        .readOnly("request_Banner", [](const AdMobAdapter& a) { return Json(a.request_Banner.built); })
        .op("ShowInterstitial", &AdMobAdapter::ShowInterstitial)
        .op("ShowRewardBasedVideo", &AdMobAdapter::ShowRewardBasedVideo)
        .op("RequestInterstitial", &AdMobAdapter::RequestInterstitial)
        .op("RequestRewardBasedVideo", &AdMobAdapter::RequestRewardBasedVideo)
        .op("ShowBanner_Top", &AdMobAdapter::ShowBanner_Top)
        .op("ShowBanner_Bottom", &AdMobAdapter::ShowBanner_Bottom)
        .op("ShowBanner_TopLeft", &AdMobAdapter::ShowBanner_TopLeft)
        .op("ShowBanner_TopRight", &AdMobAdapter::ShowBanner_TopRight)
        .op("ShowBanner_BottomLeft", &AdMobAdapter::ShowBanner_BottomLeft)
        .op("ShowBanner_BottomRight", &AdMobAdapter::ShowBanner_BottomRight)
        .op("ShowBanner_Center", &AdMobAdapter::ShowBanner_Center)
        .op("ShowBanner", &AdMobAdapter::ShowBanner)
        .op("HideBanner", &AdMobAdapter::HideBanner)
        .op("DestroyBanner", &AdMobAdapter::DestroyBanner);
}

// Looks the client up on each call and keeps no pointer to it. AdIds copes with having no sandbox,
// but here one is required.
AdMobClient& AdMobAdapter::client() {
    return kit::AdSandbox::require(object()).admob();
}

void AdMobAdapter::onEnable() {
    // Setup happens once. Disabling and enabling the component again keeps the same ads, handlers
    // and requests.
    if (started_) return;
    started_ = true;
    AdMobClient& admob = client();
    admob.initialize(adidsObj->AdmobAppId);
    // Each request is built once and reused for every later load of its ad kind.
    request_reward = admob.buildRequest();
    request_Inter = admob.buildRequest();
    request_Banner = admob.buildRequest();

    rewardBasedVideo = admob.rewardBasedVideo();
    // Handlers go on before the first load below, so that its loaded or failed event has somewhere
    // to go.
    rewardBasedVideo->events = rewardedEvents();

    interstitial = admob.createInterstitial(adidsObj->AdmobInterstitialId);
    interstitial->events = interstitialEvents();

    // Made now, loaded only when a banner placement asks for it.
    bannerView = admob.createBanner(adidsObj->AdmobBannerId, AdMobClient::Bottom);
    bannerView->events = bannerEvents();

    // These come last because both throw while their ad object is still null. Preloading gives the
    // first show call a chance of finding an ad ready.
    RequestRewardBasedVideo();
    RequestInterstitial();
}

// Only the closed handler touches the adapter, so only it goes through onAdapter. The others just
// log and capture nothing.
AdMobEvents AdMobAdapter::interstitialEvents() {
    AdMobEvents e;
    e.loaded = [] { log::info("HandleInterstitialLoaded event received"); };
    e.failedToLoad = [](const std::string& m) {
        log::info("HandleInterstitialFailedToLoad event received with message: " + m);
    };
    e.opening = [] { log::info("HandleInterstitialOpened event received"); };
    // An interstitial that has been closed is used up, so closing it asks for the next one.
    e.closed = onAdapter(this, [](AdMobAdapter& a) {
        log::info("HandleInterstitialClosed event received");
        a.RequestInterstitial();
    });
    e.leavingApplication = [] { log::info("HandleInterstitialLeftApplication event received"); };
    return e;
}

// Same pattern as the interstitial, with two more events: the start of the video and the earned
// reward.
AdMobEvents AdMobAdapter::rewardedEvents() {
    AdMobEvents e;
    e.loaded = [] { log::info("HandleRewardBasedVideoLoaded event received"); };
    e.failedToLoad = [](const std::string& m) {
        log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + m);
    };
    e.opening = [] { log::info("HandleRewardBasedVideoOpened event received"); };
    e.started = [] { log::info("HandleRewardBasedVideoStarted event received"); };
    e.rewarded = [](double amount, const std::string& type) {
        log::info("HandleRewardBasedVideoRewarded event received for " + kit::amountText(amount) + " " +
                  type);
        // The reward is given on this event and not on closing, so a video closed without a
        // rewarded event pays nothing.
        OnRewardedComplete::instance->GiveReward();
    };
    e.closed = onAdapter(this, [](AdMobAdapter& a) {
        log::info("HandleRewardBasedVideoClosed event received");
        a.RequestRewardBasedVideo();
    });
    e.leavingApplication = [] { log::info("HandleRewardBasedVideoLeftApplication event received"); };
    return e;
}

// All banner events only log. Closing does not reload as it does for the other two ads; a new
// banner load comes from placeBanner.
AdMobEvents AdMobAdapter::bannerEvents() {
    AdMobEvents e;
    e.loaded = [] { log::info("HandleAdLoaded event received"); };
    e.failedToLoad = [](const std::string& m) {
        log::info("HandleFailedToReceiveAd event received with message: " + m);
    };
    e.opening = [] { log::info("HandleAdOpened event received"); };
    e.closed = [] { log::info("HandleAdClosed event received"); };
    e.leavingApplication = [] { log::info("HandleAdLeftApplication event received"); };
    return e;
}

void AdMobAdapter::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        RequestInterstitial();
    } else {
        // Not ready: ask AdMob again for a later call, then let ironSource serve this one. The
        // player's request is not held back until the AdMob load ends.
        RequestInterstitial();
        ISInterstitialObj->ShowInterstitial();
        log::info("Interstitial is not ready yet");
    }
}

void AdMobAdapter::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
        RequestRewardBasedVideo();
    } else {
        RequestRewardBasedVideo();
        // The fallback for a rewarded video is the video network's rewarded placement, the same
        // name AdsLoader uses for its direct call.
        videoAdsObj->ShowAd("rewardedVideo");
        log::info("Reward based video ad is not ready yet");
    }
}

void AdMobAdapter::RequestInterstitial() {
    if (!interstitial) throw SceneError("the AdMob interstitial is not made yet (adapter not started)");
    // The object itself is kept and loaded again, so the handlers set in onEnable are not assigned
    // anew.
    interstitial->destroy();
    interstitial->load(request_Inter);
}

void AdMobAdapter::RequestRewardBasedVideo() {
    if (!rewardBasedVideo)
        throw SceneError("the AdMob rewarded video is not set up yet (adapter not started)");
    // The id goes in with each load because the rewarded ad was fetched without one. The
    // interstitial and the banner got theirs when they were created.
    rewardBasedVideo->load(request_reward, adidsObj->AdmobRewardedVideoId);
}

// The one gate for banner calls: each gets a real ad or a SceneError, so the callers need no null
// check.
AdMobAd& AdMobAdapter::banner() {
    if (!bannerView) throw SceneError("the AdMob banner is not made yet (adapter not started)");
    return *bannerView;
}

// Drops the current banner, loads a new one and then sets its place. Every call reloads, even for
// the position already in use.
void AdMobAdapter::placeBanner(int position) {
    AdMobAd& b = banner();
    b.destroy();
    b.load(request_Banner);
    // The banner was created at the bottom, so each placement must state its position. After
    // onEnable, ShowBanner_Top moves it from Bottom to Top here.
    b.setPosition(position);
}

void AdMobAdapter::ShowBanner_Top() {
    placeBanner(AdMobClient::Top);
}
void AdMobAdapter::ShowBanner_Bottom() {
    placeBanner(AdMobClient::Bottom);
}
void AdMobAdapter::ShowBanner_TopLeft() {
    placeBanner(AdMobClient::TopLeft);
}
void AdMobAdapter::ShowBanner_TopRight() {
    placeBanner(AdMobClient::TopRight);
}
void AdMobAdapter::ShowBanner_BottomLeft() {
    placeBanner(AdMobClient::BottomLeft);
}
void AdMobAdapter::ShowBanner_BottomRight() {
    placeBanner(AdMobClient::BottomRight);
}
void AdMobAdapter::ShowBanner_Center() {
    placeBanner(AdMobClient::Center);
}
// Unlike the placements above, this neither loads nor moves anything; it acts on the banner as it
// stands.
void AdMobAdapter::ShowBanner() {
    banner().show();
}
void AdMobAdapter::HideBanner() {
    banner().hide();
}
// Destroys the ad's content but keeps bannerView set, so a later placement can load the same
// object again.
void AdMobAdapter::DestroyBanner() {
    banner().destroy();
}
