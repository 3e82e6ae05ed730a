/*
 * Holds AdMob's initialised state and makes its ad objects, each tied to the sandbox. The rewarded
 * video is made once and shared, while interstitials and banners are new on each call and belong
 * to the caller. Ads may be made before initialize; the state is checked when they load.
 */
#include "kit/ads/AdMobClient.h"

#include "engine/core/Log.h"
#include "kit/ads/AdSandbox.h"

namespace sky::kit {

void AdMobClient::initialize(const std::string& appId) {
    if (appId.empty()) {
        log::error("AdSandbox: AdMob needs an application id; it stays off");
        return;
    }
    initialized_ = true;
    log::info("AdSandbox: AdMob initialised");
}

std::shared_ptr<AdMobAd> AdMobClient::rewardBasedVideo() {
    // The unit id starts empty because it comes with load; a load that gives none is answered with
    // a failure.
    if (!rewarded_)
        rewarded_ = std::make_shared<AdMobAd>(sandbox_, AdMobFormat::Rewarded, std::string(), Bottom);
    return rewarded_;
}

std::shared_ptr<AdMobAd> AdMobClient::createInterstitial(const std::string& unitId) {
    return std::make_shared<AdMobAd>(sandbox_, AdMobFormat::Interstitial, unitId, Center);
}

std::shared_ptr<AdMobAd> AdMobClient::createBanner(const std::string& unitId, int position) {
    return std::make_shared<AdMobAd>(sandbox_, AdMobFormat::Banner, unitId, position);
}

}  // namespace sky::kit
