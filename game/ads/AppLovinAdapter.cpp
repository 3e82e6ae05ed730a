/*
 * Shows AppLovin ads on request and turns the network's text events into reward payouts. onEnable
 * sets up the client once, names the handler for its events and requests one interstitial and one
 * rewarded video ahead of need. A show call that finds nothing ready requests a new ad and passes
 * the viewer to the next adapter at once. Showing a rewarded video pays nothing by itself: payment
 * waits for a marked event, which onAppLovinEventReceived checks before it calls
 * OnRewardedComplete.
 */
#include "game/ads/AppLovinAdapter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Caught.h"
#include "engine/core/Reflection.h"
#include "game/ads/IronSourceRewardedAdapter.h"
#include "game/ads/OnRewardedComplete.h"
#include "game/ads/VideoAdsAdapter.h"
#include "kit/ads/AdSandbox.h"
#include "kit/ads/AdTypes.h"
#include "kit/ads/AppLovinClient.h"

using namespace sky;

namespace {

constexpr const char* kRewardMarker = "REWARDAPPROVEDINFO";
constexpr float kCentre = -10000, kBottom = -50000;

// Keeps empty fields and returns at least one entry: "a||b" gives "a", "", "b", and an empty text
// gives one empty field. The count is the number of bars plus one, which the reward handler's size
// check relies on.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t bar = text.find('|', from);
        out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 1;
    }
}

}  // namespace

SKY_DESCRIBE(AppLovinAdapter) {
    c.field("videoAdsObj", &AppLovinAdapter::videoAdsObj)
        .field("ISRewardedObj", &AppLovinAdapter::ISRewardedObj)
        .op("ShowInterstitial", &AppLovinAdapter::ShowInterstitial)
        .op("ShowRewardedInterstitial", &AppLovinAdapter::ShowRewardedInterstitial)
        .op("ShowBanner", &AppLovinAdapter::ShowBanner)
        .op("onAppLovinEventReceived", &AppLovinAdapter::onAppLovinEventReceived)
        .op("Log", &AppLovinAdapter::Log);
}

kit::AppLovinClient& AppLovinAdapter::client() {
    return kit::AdSandbox::require(object()).appLovin();
}

void AppLovinAdapter::onEnable() {
    // A component can be enabled again after a disable; the flag keeps that from initialising the
    // client and requesting the ads a second time.
    if (started_) return;
    started_ = true;
    auto& sandbox = kit::AdSandbox::require(object());
    auto& applovin = sandbox.appLovin();
    applovin.setSdkKey(sandbox.config().appLovinSdkKey);
    applovin.initialize();
    // The handler is named by text, so the compiler will not notice a rename: keep this string
    // equal to the op name registered in SKY_DESCRIBE.
    applovin.setEventReceiver(object().name(), "onAppLovinEventReceived");
    applovin.setRewardedUserName("demo_user");
    applovin.preloadInterstitial();
    applovin.loadRewarded();
}

void AppLovinAdapter::Log(std::string text) {
    log::info(text);
}

void AppLovinAdapter::ShowInterstitial() {
    catchAndLog("AppLovin ShowInterstitial failed", [&] {
        Log("Showing interstitial ad");
        auto& applovin = client();
        if (applovin.hasPreloadedInterstitial()) {
            applovin.showInterstitial();
        } else {
            // The request serves a later call; this one does not wait for it. VideoAdsAdapter
            // treats "video" as the unrewarded placement, so the fallback pays nothing.
            applovin.preloadInterstitial();
            videoAdsObj->ShowAd("video");
        }
    });
}

void AppLovinAdapter::ShowRewardedInterstitial() {
    catchAndLog("AppLovin ShowRewardedInterstitial failed", [&] {
        auto& applovin = client();
        if (applovin.isRewardedReady()) {
            applovin.showRewarded();
        } else {
            // Here too the load is for next time. If ironSource plays a video instead, its own
            // rewarded callback does the paying, not the event handler below.
            applovin.loadRewarded();
            ISRewardedObj->ShowRewardedVideo();
        }
    });
}

void AppLovinAdapter::ShowBanner() {
    catchAndLog("AppLovin ShowBanner failed", [&] { client().showBanner(kCentre, kBottom); });
}

void AppLovinAdapter::onAppLovinEventReceived(std::string text) {
    // The message comes from outside: whatever is in it, nothing escapes this handler.
    catchAndLog("AppLovin event failed", [&] {
        Log(text);
        // The marker may stand anywhere in the text. Events without it end here, already logged,
        // and so does a marked one that arrives while the network is unreachable.
        if (!engine().platform().networkReachable() || text.find(kRewardMarker) == std::string::npos) return;
        auto fields = splitFields(text);
        // "REWARDAPPROVEDINFO|10|Coins" splits into three fields, with the amount in fields[1] and
        // the currency in fields[2]. Fewer than three would make those reads run past the vector.
        if (fields.size() < 3) {
            Log("AppLovin reward message has " + std::to_string(fields.size()) +
                " field(s), needs 3; nothing paid");
            return;
        }
        // The amount must parse for a payout to happen, but its value goes only to the log:
        // GiveReward takes no argument and adds its own fixed sum.
        auto amount = kit::parseAmount(fields[1]);
        if (!amount) {
            Log("AppLovin reward amount is not a number; nothing paid");
            return;
        }
        const std::string& currency = fields[2];
        Log("Rewarded " + kit::amountText(*amount) + " " + currency);
        OnRewardedComplete::instance->GiveReward();
        client().loadRewarded();
    });
}
