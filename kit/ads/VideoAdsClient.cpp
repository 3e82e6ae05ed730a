/*
 * Acts as the video network's client on top of the sandbox: initialize starts a timed start-up,
 * and from then on a placement is ready whenever its fill is on. There is no load step, and a show
 * passes its outcome to the callback given with it.
 */
#include "kit/ads/VideoAdsClient.h"

#include "engine/Engine.h"
#include "kit/ads/AdOverlay.h"
#include "kit/ads/AdSandbox.h"

namespace sky::kit {

namespace {
std::optional<AdKind> placementKind(const std::string& placement) {
    if (placement == "video") return AdKind::Video;
    if (placement == "rewardedVideo") return AdKind::RewardedVideo;
    return std::nullopt;
}
}  // namespace

bool VideoAdsClient::isSupported() const {
    return sandbox_.engine().platform().isPhone();
}

void VideoAdsClient::initialize(const std::string& gameId, bool testMode) {
    // A repeated call during or after start-up is ignored, so the first accepted testMode stays.
    if (initialized_ || initializing_) return;
    if (gameId.empty()) {
        log::error("AdSandbox: VideoAds needs a game id; it stays off");
        return;
    }
    testMode_ = testMode;
    initializing_ = true;
    sandbox_.post(sandbox_.config().initSeconds, [this] {
        initializing_ = false;
        initialized_ = true;
    });
}

bool VideoAdsClient::isReady(const std::string& placement) const {
    auto kind = placementKind(placement);
    // The kind is tested before it is dereferenced; an unknown placement is simply not ready.
    return initialized_ && kind && sandbox_.fill(AdNetwork::VideoAds, *kind);
}

void VideoAdsClient::show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    if (!isReady(placement)) {
        log::info("AdSandbox: VideoAds placement '" + placement + "' is not ready");
        sandbox_.post(0, [onResult] {
            if (onResult) onResult(ShowResult::Failed);
        });
        return;
    }
    // isReady has already matched the placement, so the optional holds a value here.
    sandbox_.present(AdNetwork::VideoAds, *placementKind(placement), [onResult](AdOutcome how) {
        if (!onResult) return;
        // Whatever is neither Finished nor Failed, Closed included, is reported as Skipped.
        onResult(how == AdOutcome::Finished ? ShowResult::Finished
                 : how == AdOutcome::Failed ? ShowResult::Failed
                                            : ShowResult::Skipped);
    });
}

}  // namespace sky::kit
