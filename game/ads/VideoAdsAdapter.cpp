/*
 * Starts the video-ad network, shows its placements and pays for a rewarded one that finishes.
 * ShowAd does not wait for initialisation; it asks isReady each time. Each show hands the client a
 * callback that remembers whether its placement was the plain one, puts that into the shared
 * static isNative and calls HandleShowResult, which reads the flag to decide on payment.
 */
#include "game/ads/VideoAdsAdapter.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/core/Caught.h"
#include "engine/core/Reflection.h"
#include "game/ads/AppLovinAdapter.h"
#include "game/ads/OnRewardedComplete.h"
#include "kit/ads/AdSandbox.h"

using namespace sky;
using ShowResult = kit::VideoAdsClient::ShowResult;

bool VideoAdsAdapter::isNative = false;

SKY_DESCRIBE(VideoAdsAdapter) {
    c.field("enableTestMode", &VideoAdsAdapter::enableTestMode)
        .field("applovinController", &VideoAdsAdapter::applovinController)
        .field("adidsObj", &VideoAdsAdapter::adidsObj)
        .required()
        .readOnly("isNative", [](const VideoAdsAdapter&) { return Json(VideoAdsAdapter::isNative); })
        .op("ShowAd", &VideoAdsAdapter::ShowAd);
}

kit::VideoAdsClient& VideoAdsAdapter::client() {
    return kit::AdSandbox::require(object()).videoAds();
}

void VideoAdsAdapter::onEnable() {
    if (started_) return;
    // Set before the checks below, so a start that stops at an unsupported platform or an empty id
    // is not tried again on a later enable.
    started_ = true;
    log::info("VideoAdsAdapter: starting the video-ad network");
    auto& videoAds = client();
    if (!videoAds.isSupported() || videoAds.isInitialized()) {
        log::warning("VideoAdsAdapter: the video-ad network is not supported here or is already initialised");
        return;
    }
    if (adidsObj->VideoAdsId.empty()) {
        log::error(
            "VideoAdsAdapter: a game id is required to start the video-ad network (AdIds.VideoAdsId is "
            "empty)");
        return;
    }
    videoAds.initialize(adidsObj->VideoAdsId, enableTestMode);
    startRoutine(waitUntilInitialised(engine().clock().time()));
}

// Exists for the log line alone. It polls every 0.1 s with no time limit, so the logged time is
// the poll that noticed: readiness after 0.25 s shows as about 0.3.
Routine VideoAdsAdapter::waitUntilInitialised(double startedAt) {
    while (!client().isInitialized()) co_await waitSeconds(0.1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", engine().clock().time() - startedAt);
    log::info(std::string("VideoAdsAdapter: initialised after ") + buf + " seconds");
}

void VideoAdsAdapter::ShowAd(std::string placement) {
    catchAndLog("VideoAdsAdapter: ShowAd failed", [&] {
        auto& videoAds = client();
        // Each show answers for itself: a result restores the flag its own show set, so a
        // plain video and a rewarded one on screen together cannot pay for each other.
        bool native = placement == "video";
        // Only the exact name "video" counts as plain; any other placement is treated as rewarded.
        isNative = native;
        // The result can come after this component is gone. A handle then yields null and the
        // result is dropped, where a captured raw pointer would dangle.
        Handle<VideoAdsAdapter> self(this);
        auto onResult = [self, native](ShowResult r) {
            if (VideoAdsAdapter* a = self.get()) {
                VideoAdsAdapter::isNative = native;
                a->HandleShowResult(r);
            }
        };
        // Only rewarded placements fall back. AppLovin's ShowInterstitial itself calls
        // ShowAd("video") when it has nothing, so sending a plain video back there would make the
        // two call each other without end while neither is ready.
        if (videoAds.isReady(placement))
            videoAds.show(placement, onResult);
        else if (!native)
            applovinController->ShowRewardedInterstitial();
    });
}

void VideoAdsAdapter::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            log::info("The ad was successfully shown.");
            // Reads the flag that the callback set just before this call. A finished plain video
            // resets it to false; skipped and failed results leave it alone, and the next show or
            // result overwrites it.
            if (!isNative)
                OnRewardedComplete::instance->GiveReward();
            else
                isNative = false;
            break;
        case ShowResult::Skipped:
            log::warning("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Failed:
            log::error("The ad failed to be shown.");
            break;
    }
}
