/*
 * Acts as an AppLovin client on top of the sandbox: loads are delayed posts, full-screen shows go
 * through present, and results leave as text through deliver, which looks up the receiving object
 * by name each time. Interstitials and rewarded videos each run on a loading and a loaded flag. A
 * load sets the first, its callback clears it and may set the second, a show clears the second,
 * and the end of the ad starts the next load. The receiver must be named before a message is
 * delivered, or that message is dropped.
 */
#include "kit/ads/AppLovinClient.h"

#include "kit/ads/AdTypes.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdOverlay.h"
#include "kit/ads/AdSandbox.h"

namespace sky::kit {

void AppLovinClient::initialize() {
    // A refused key leaves initialized_ as it was, so after setSdkKey the call can be made again.
    if (!AdConfig::validSdkKey(sdkKey_)) {
        // Only the length: the key itself stays out of every log.
        log::error("AdSandbox: AppLovin cannot start: the SDK key is not 86 letters, digits, '_' or '-' (" +
                   std::to_string(sdkKey_.size()) + " characters)");
        return;
    }
    initialized_ = true;
    log::info("AdSandbox: AppLovin initialised");
}

void AppLovinClient::setEventReceiver(const std::string& objectName, const std::string& operation) {
    receiverObject_ = objectName;
    receiverOp_ = operation;
    warnedNoReceiver_ = false;
}

void AppLovinClient::sendMessage(const std::string& text) {
    // The lambda takes its own copy of the text, since the caller's string may be gone when it
    // runs; it also holds this, so the client must still exist then.
    sandbox_.post(0, [this, text] { deliver(text); });
}

void AppLovinClient::deliver(const std::string& text) {
    // With no receiver named, messages are dropped silently; a name that finds nothing is warned
    // about below.
    if (receiverObject_.empty()) return;
    Engine& engine = sandbox_.engine();
    Component* target = nullptr;
    const OpInfo* op = nullptr;
    // The first fit wins, and the target test turns later visits into no-ops. An object with the
    // right name but no one-argument operation of that name doesn't end the search, so a namesake
    // further on can still receive the message.
    auto look = [&](Object& o) {
        if (target || o.name() != receiverObject_) return;
        for (auto& c : o.components())
            if (const OpInfo* found = c->classInfo().op(receiverOp_); found && found->arity == 1) {
                target = c.get();
                op = found;
                return;
            }
    };
    // Kept objects come first, so one of them wins over a scene object with the same name.
    engine.keptObjects().forEachObject(look);
    if (!target) engine.scene().forEachObject(look);
    if (!target) {
        if (!warnedNoReceiver_)
            log::warning("AdSandbox: AppLovin has no receiver '" + receiverObject_ + "." + receiverOp_ +
                         "'; messages dropped");
        // One warning per receiver: only setEventReceiver clears this flag.
        warnedNoReceiver_ = true;
        return;
    }
    engine.guard(target, receiverOp_.c_str(), [&] { op->call(*target, {text}); });
}

void AppLovinClient::preloadInterstitial() {
    if (hasPreloadedInterstitial() || interstitialLoading_) return;
    interstitialLoaded_ = false;  // one withdrawn by the fill switch is loaded afresh
    interstitialLoading_ = true;
    sandbox_.post(sandbox_.config().loadSeconds, [this] {
        interstitialLoading_ = false;
        // Both conditions are read when the delay ends, not when the load was asked for, so an
        // initialize() made during the wait still counts.
        if (initialized_ && sandbox_.fill(AdNetwork::AppLovin, AdKind::Interstitial)) {
            interstitialLoaded_ = true;
            deliver(InterstitialLoaded);
        } else {
            deliver(std::string(InterstitialLoadFailed) + (initialized_ ? "|No fill" : "|not initialised"));
        }
    });
}

bool AppLovinClient::hasPreloadedInterstitial() const {
    // Switching the fill off hides a loaded ad without clearing its flag; switched on again, the
    // ad is ready with no new load.
    return interstitialLoaded_ && sandbox_.fill(AdNetwork::AppLovin, AdKind::Interstitial);
}

void AppLovinClient::showInterstitial() {
    if (!hasPreloadedInterstitial()) {
        log::info("AdSandbox: AppLovin has no interstitial loaded to show");
        return;
    }
    // Cleared before presenting, so a second show finds nothing loaded.
    interstitialLoaded_ = false;
    sendMessage(InterstitialShown);
    sandbox_.present(AdNetwork::AppLovin, AdKind::Interstitial, [this](AdOutcome) {
        deliver(InterstitialHidden);
        preloadInterstitial();  // the client keeps one cached, as the network's test mode does
    });
}

void AppLovinClient::loadRewarded() {
    if (isRewardedReady() || rewardedLoading_) return;
    rewardedLoaded_ = false;
    rewardedLoading_ = true;
    sandbox_.post(sandbox_.config().loadSeconds, [this] {
        rewardedLoading_ = false;
        if (initialized_ && sandbox_.fill(AdNetwork::AppLovin, AdKind::Rewarded)) {
            rewardedLoaded_ = true;
            deliver(RewardedLoaded);
        } else {
            deliver(std::string(RewardedLoadFailed) + (initialized_ ? "|No fill" : "|not initialised"));
        }
    });
}

bool AppLovinClient::isRewardedReady() const {
    return rewardedLoaded_ && sandbox_.fill(AdNetwork::AppLovin, AdKind::Rewarded);
}

void AppLovinClient::showRewarded() {
    if (!isRewardedReady()) {
        log::info("AdSandbox: AppLovin has no rewarded video loaded to show");
        return;
    }
    rewardedLoaded_ = false;
    sendMessage(RewardedShown);
    // The text is built when the show starts, so a config change during the video doesn't alter
    // the reward. An amount of 2.5 and type "coins" give "REWARDAPPROVEDINFO|2.5|coins".
    std::string reward = std::string(RewardApproved) + "|" + amountText(sandbox_.config().rewardAmount) +
                         "|" + sandbox_.config().rewardType;
    sandbox_.present(AdNetwork::AppLovin, AdKind::Rewarded, [this, reward](AdOutcome how) {
        // One verdict goes out for each outcome, always ahead of the hidden message, and the next
        // load starts last.
        if (how == AdOutcome::Finished)
            deliver(reward);
        else if (how == AdOutcome::Failed)
            deliver(RewardedPlaybackFailed);
        else
            deliver(std::string(RewardRejected) + "|closed early");
        deliver(RewardedHidden);
        loadRewarded();
    });
}

void AppLovinClient::showBanner(float x, float y) {
    if (!initialized_ || !sandbox_.fill(AdNetwork::AppLovin, AdKind::Banner)) {
        log::info("AdSandbox: AppLovin has no banner to show");
        return;
    }
    log::info("AdSandbox: show AppLovin banner");
    // Nothing is presented for a banner; the message only echoes the position, as in
    // "BANNER_SHOWN|-10000|-50000".
    sendMessage(std::string(BannerShown) + "|" + amountText(x) + "|" + amountText(y));
}

}  // namespace sky::kit
