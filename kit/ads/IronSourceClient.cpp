/*
 * Acts as an ironSource client on top of the sandbox, reporting through the callbacks the game has
 * set. Interstitials must be loaded and are used up by a show, after which the next load starts by
 * itself. Rewarded videos have no loaded state: they are available whenever the client is
 * initialised and the fill is on, so a show uses nothing up. Handlers are read when an event
 * fires, so replacing them affects events already posted.
 */
#include "kit/ads/IronSourceClient.h"

#include "engine/core/Log.h"
#include "kit/ads/AdOverlay.h"
#include "kit/ads/AdSandbox.h"

namespace sky::kit {

namespace {
constexpr int kNoFill = 509;
constexpr int kNotInitialised = 510;
constexpr int kNothingToShow = 520;
constexpr int kPlaybackFailed = 521;
const char* kPlacement = "DefaultRewardedVideo";

// Each event is its own call into the game: one that fails does not stop the next.
template <class F, class... A>
void fire(AdSandbox& sandbox, const F& fn, A&&... args) {
    // A handler that was never set is skipped. The lambda refers to fn and args by reference, so
    // it must not be kept beyond this call.
    if (fn) sandbox.deliver("ad event", [&] { fn(args...); });
}
}  // namespace

void IronSourceClient::init(const std::string& appKey) {
    if (appKey.empty()) {
        log::error("AdSandbox: ironSource needs an application key; it stays off");
        return;
    }
    initialized_ = true;
    log::info("AdSandbox: ironSource initialised");
    // With the fill off nothing is announced here; rewardedFillChanged does it once the switch
    // moves. The value sent is read when the delay ends, so it can be false if the fill went off
    // meanwhile.
    if (sandbox_.fill(AdNetwork::IronSource, AdKind::Rewarded))
        sandbox_.post(sandbox_.config().loadSeconds, [this] {
            fire(sandbox_, rewardedEvents_.availabilityChanged, isRewardedVideoAvailable());
        });
}

void IronSourceClient::onApplicationPause(bool paused) {
    paused_ = paused;
}

void IronSourceClient::loadInterstitial() {
    // A call while an ad is ready or loading does nothing and fires no event.
    if (isInterstitialReady() || interstitialLoading_) return;
    interstitialLoaded_ = false;
    interstitialLoading_ = true;
    sandbox_.post(sandbox_.config().loadSeconds, [this] {
        interstitialLoading_ = false;
        // Checked before the fill, so a client that was never initialised reports 510 even when
        // the fill is off too.
        if (!initialized_)
            return fire(sandbox_, interstitialEvents_.loadFailed,
                        IronSourceError{kNotInitialised, "not initialised"});
        if (!sandbox_.fill(AdNetwork::IronSource, AdKind::Interstitial))
            return fire(sandbox_, interstitialEvents_.loadFailed, IronSourceError{kNoFill, "No fill"});
        interstitialLoaded_ = true;
        fire(sandbox_, interstitialEvents_.ready);
    });
}

bool IronSourceClient::isInterstitialReady() const {
    return initialized_ && interstitialLoaded_ && sandbox_.fill(AdNetwork::IronSource, AdKind::Interstitial);
}

void IronSourceClient::showInterstitial() {
    if (!isInterstitialReady()) {
        // Posted rather than fired here, so the handler doesn't run inside the game's own call to
        // show.
        sandbox_.post(0, [this] {
            fire(sandbox_, interstitialEvents_.showFailed,
                 IronSourceError{kNothingToShow, "no interstitial loaded"});
        });
        return;
    }
    interstitialLoaded_ = false;
    // Both events share one post, which keeps opened ahead of showSucceeded.
    sandbox_.post(0, [this] {
        fire(sandbox_, interstitialEvents_.opened);
        fire(sandbox_, interstitialEvents_.showSucceeded);
    });
    sandbox_.present(AdNetwork::IronSource, AdKind::Interstitial, [this](AdOutcome) {
        fire(sandbox_, interstitialEvents_.closed);
        loadInterstitial();  // the next one is cached at once, as the network's test mode does
    });
}

bool IronSourceClient::isRewardedVideoAvailable() const {
    return initialized_ && sandbox_.fill(AdNetwork::IronSource, AdKind::Rewarded);
}

void IronSourceClient::rewardedFillChanged() {
    // Before init there is nothing to announce; init posts the first availability itself.
    if (!initialized_) return;
    sandbox_.post(
        0, [this] { fire(sandbox_, rewardedEvents_.availabilityChanged, isRewardedVideoAvailable()); });
}

void IronSourceClient::showRewardedVideo() {
    if (!isRewardedVideoAvailable()) {
        sandbox_.post(0, [this] {
            fire(sandbox_, rewardedEvents_.showFailed,
                 IronSourceError{kNothingToShow, "no rewarded video available"});
        });
        return;
    }
    sandbox_.post(0, [this] {
        fire(sandbox_, rewardedEvents_.opened);
        fire(sandbox_, rewardedEvents_.started);
    });
    // Read at the start of the show, so the reward keeps this amount if the config changes during
    // the video.
    double amount = sandbox_.config().rewardAmount;
    sandbox_.present(AdNetwork::IronSource, AdKind::Rewarded, [this, amount](AdOutcome how) {
        // A finished video fires ended, then rewarded if client-side callbacks are on, then
        // closed. A failed one fires showFailed with 521, then closed; one closed early fires
        // closed alone.
        if (how == AdOutcome::Finished) {
            fire(sandbox_, rewardedEvents_.ended);
            if (clientSideCallbacks_)
                fire(sandbox_, rewardedEvents_.rewarded, std::string(kPlacement), amount);
            else
                log::info(
                    "AdSandbox: ironSource reward sent to the server only (client-side callbacks are off)");
        } else if (how == AdOutcome::Failed) {
            fire(sandbox_, rewardedEvents_.showFailed,
                 IronSourceError{kPlaybackFailed, "the video could not be played"});
        }
        fire(sandbox_, rewardedEvents_.closed);
    });
}

}  // namespace sky::kit
