/*
 * Exposes the ad ids to scene files and, when the component is created, fills the ones left empty
 * from the sandbox's config.
 */
#include "game/ads/AdIds.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/ads/AdSandbox.h"

using namespace sky;

SKY_DESCRIBE(AdIds) {
    c.field("AdmobAppId", &AdIds::AdmobAppId)
        .field("AdmobBannerId", &AdIds::AdmobBannerId)
        .field("AdmobInterstitialId", &AdIds::AdmobInterstitialId)
        .field("AdmobRewardedVideoId", &AdIds::AdmobRewardedVideoId)
        .field("VideoAdsId", &AdIds::VideoAdsId)
        .field("ironSourceID", &AdIds::ironSourceID);
}

// Ids set in the scene win: the config only fills gaps, field by field, so a scene may set one id
// and leave the rest.
void AdIds::onCreate() {
    auto* sandbox = kit::AdSandbox::find(object());
    if (!sandbox) {
        log::info("AdIds: no ad sandbox on '" + object().path() + "'; ids stay as the scene set them");
        return;
    }
    const kit::AdConfig& cfg = sandbox->config();
    // An id that is already set is left alone, so running this twice changes nothing more.
    auto fill = [](std::string& field, const std::string& value) {
        if (field.empty()) field = value;
    };
    fill(AdmobAppId, cfg.admobAppId);
    fill(AdmobBannerId, cfg.admobBannerId);
    fill(AdmobInterstitialId, cfg.admobInterstitialId);
    fill(AdmobRewardedVideoId, cfg.admobRewardedVideoId);
    fill(VideoAdsId, cfg.videoAdsGameId);
    fill(ironSourceID, cfg.ironSourceAppKey);
}
