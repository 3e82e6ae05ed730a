/*
 * Logs ironSource's interstitial events, requests a first ad and shows one on demand. When none is
 * ready, ShowInterstitial requests another and calls the AppLovin adapter, which may in turn pass
 * the call to the video network. The callbacks do nothing but log, so loads are requested in just
 * two places: the first onEnable and a show call that comes up empty.
 */
#include "game/ads/IronSourceInterstitialAdapter.h"

#include "engine/Engine.h"
#include "engine/core/Caught.h"
#include "engine/core/Reflection.h"
#include "game/ads/AppLovinAdapter.h"
#include "kit/ads/AdSandbox.h"
#include "kit/ads/IronSourceClient.h"

using namespace sky;
using kit::IronSourceError;

namespace {
std::string describe(const IronSourceError& e) {
    return "code: " + std::to_string(e.code) + ", description: " + e.description;
}
}  // namespace

SKY_DESCRIBE(IronSourceInterstitialAdapter) {
    c.field("applovinController", &IronSourceInterstitialAdapter::applovinController)
        .op("ShowInterstitial", &IronSourceInterstitialAdapter::ShowInterstitial);
}

kit::IronSourceClient& IronSourceInterstitialAdapter::client() {
    return kit::AdSandbox::require(object()).ironSource();
}

void IronSourceInterstitialAdapter::onEnable() {
    if (started_) return;
    started_ = true;
    // The callbacks capture nothing, so they hold no pointer to this component and stay valid if
    // it is destroyed before the client calls them.
    kit::IronSourceInterstitialEvents e;
    e.ready = [] { log::info("IronSource: InterstitialAdReadyEvent"); };
    e.loadFailed = [](const IronSourceError& err) {
        log::info("IronSource: InterstitialAdLoadFailedEvent, " + describe(err));
    };
    e.showSucceeded = [] { log::info("IronSource: InterstitialAdShowSucceededEvent"); };
    e.showFailed = [](const IronSourceError& err) {
        log::info("IronSource: InterstitialAdShowFailedEvent, " + describe(err));
    };
    e.clicked = [] { log::info("IronSource: InterstitialAdClickedEvent"); };
    e.opened = [] { log::info("IronSource: InterstitialAdOpenedEvent"); };
    e.closed = [] { log::info("IronSource: InterstitialAdClosedEvent"); };
    // Logged like the rest: an interstitial does not reach OnRewardedComplete from here.
    e.rewarded = [] { log::info("IronSource: InterstitialAdRewardedEvent"); };
    auto& ironSource = client();
    // Callbacks go in before the load, so that its ready or failed result finds them in place.
    ironSource.setInterstitialEvents(std::move(e));
    ironSource.loadInterstitial();
}

void IronSourceInterstitialAdapter::ShowInterstitial() {
    catchAndLog("IronSource: ShowInterstitial failed", [&] {
        log::info("IronSource: ShowInterstitial");
        auto& ironSource = client();
        if (ironSource.isInterstitialReady()) {
            ironSource.showInterstitial();
        } else {
            // The new ad is for a later call, while AppLovin serves this one. The "not ready" line
            // is written after the fallback, so it follows AppLovin's own lines in the log.
            ironSource.loadInterstitial();
            applovinController->ShowInterstitial();
            log::info("IronSource: interstitial not ready");
        }
    });
}
