#pragma once
// What the sandbox ad clients read from assets/config/ads.json: the network ids and keys,
// the fill each network starts with, and how long loads and videos take.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "kit/ads/AdTypes.h"

namespace sky {
struct ConfigFile;
}

namespace sky::kit {

struct AdConfig {
    std::string admobAppId;
    std::string admobBannerId;
    std::string admobInterstitialId;
    std::string admobRewardedVideoId;
    std::string appLovinSdkKey;  // secret: never written to the log
    std::string ironSourceAppKey;
    std::string videoAdsGameId;
    bool videoAdsTestMode = true;

    // Every pair a network serves starts filled unless the file says otherwise.
    std::map<std::pair<AdNetwork, AdKind>, bool> fill;

    double loadSeconds = 0.5;   // a load answers after this much real time
    double initSeconds = 0.5;   // the video network's start-up
    double videoSeconds = 3.0;  // a video that is watched to the end
    double rewardAmount = 10;   // what the networks report; the game pays its own amount
    std::string rewardType = "coins";

    bool filled(AdNetwork network, AdKind kind) const;

    // Reads the file. A missing or broken file, or a value of the wrong type, is logged
    // and leaves the defaults above in place; an SDK key that is not 86 letters, digits,
    // '_' or '-' is dropped (logged without its text).
    static AdConfig load(const std::filesystem::path& file);
    static AdConfig fromText(std::string_view text, const std::string& source);
    static AdConfig fromFile(const ConfigFile& file, const std::string& source);
    static bool validSdkKey(std::string_view key);
};

}  // namespace sky::kit
