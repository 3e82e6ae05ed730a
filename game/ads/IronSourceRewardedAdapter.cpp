/*
 * Plays ironSource rewarded videos and pays when the network reports one as rewarded. Setup
 * registers callbacks without requesting a load, and ShowRewardedVideo asks for availability at
 * the moment of the call. Payment runs from the rewarded callback to OnRewardedComplete, not from
 * the show call or the ended event, which is just logged.
 */
#include "game/ads/IronSourceRewardedAdapter.h"

#include "engine/Engine.h"
#include "engine/core/Caught.h"
#include "engine/core/Reflection.h"
#include "game/ads/OnRewardedComplete.h"
#include "kit/Toast.h"
#include "kit/ads/AdSandbox.h"
#include "kit/ads/IronSourceClient.h"

using namespace sky;
using kit::IronSourceError;

SKY_DESCRIBE(IronSourceRewardedAdapter) {
    c.op("ShowRewardedVideo", &IronSourceRewardedAdapter::ShowRewardedVideo);
}

kit::IronSourceClient& IronSourceRewardedAdapter::client() {
    return kit::AdSandbox::require(object()).ironSource();
}

void IronSourceRewardedAdapter::onEnable() {
    if (started_) return;
    started_ = true;
    kit::IronSourceRewardedEvents e;
    e.opened = [] { log::info("IronSource: RewardedVideoAdOpenedEvent"); };
    e.closed = [] { log::info("IronSource: RewardedVideoAdClosedEvent"); };
    e.availabilityChanged = [](bool available) {
        log::info(std::string("IronSource: RewardedVideoAvailabilityChangedEvent, available = ") +
                  (available ? "true" : "false"));
    };
    e.started = [] { log::info("IronSource: RewardedVideoAdStartedEvent"); };
    e.ended = [] { log::info("IronSource: RewardedVideoAdEndedEvent"); };
    // The reported arguments are ignored because GiveReward decides by itself whether and how much
    // to pay. The instance is looked up when the event arrives, so an OnRewardedComplete must have
    // been created by then.
    e.rewarded = [](const std::string&, double) { OnRewardedComplete::instance->GiveReward(); };
    e.showFailed = [](const IronSourceError& err) {
        log::info("IronSource: RewardedVideoAdShowFailedEvent, code: " + std::to_string(err.code) +
                  ", description: " + err.description);
    };
    e.clicked = [] { log::info("IronSource: RewardedVideoAdClickedEvent"); };
    // No callback captures this component, so the client can keep them without depending on its
    // lifetime.
    client().setRewardedEvents(std::move(e));
}

void IronSourceRewardedAdapter::ShowRewardedVideo() {
    catchAndLog("IronSource: ShowRewardedVideo failed", [&] {
        log::info("IronSource: ShowRewardedVideo");
        auto& ironSource = client();
        if (ironSource.isRewardedVideoAvailable()) {
            ironSource.showRewardedVideo();
        } else {
            // No other adapter follows this one, so the player is told instead. Unlike the
            // interstitial adapter, this branch requests no load.
            kit::Toast::show(engine(), "Sorry! No Video Available");
            log::info("IronSource: no rewarded video available");
        }
    });
}
