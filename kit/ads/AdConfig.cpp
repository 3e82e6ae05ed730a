/*
 * Turns the ad settings file into an AdConfig that can be used whatever the file holds. load and
 * fromText both read through ConfigFile under the same size and depth limits and end in fromFile,
 * which starts from the defaults and overwrites a value only when the file gives a usable one. A
 * bad entry costs only itself; the reading goes on with the next.
 */
#include "kit/ads/AdConfig.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/ConfigFile.h"
#include "engine/platform/SafeJson.h"

namespace sky::kit {

namespace {

// The fill table gets its entries here. A plain AdConfig has an empty table, and since filled
// treats an absent pair as unfilled, no network would have an ad.
AdConfig defaults() {
    AdConfig c;
    for (AdNetwork n : kAllNetworks)
        for (AdKind k : kAllKinds)
            if (networkServes(n, k)) c.fill[{n, k}] = true;
    return c;
}

// Leaves out as it was unless the key holds a text. A missing key is passed over silently, a wrong
// type is logged by its place only, never by its value, because the SDK key is read through here
// too.
void readString(const nlohmann::json& obj, const char* key, std::string& out, const std::string& where) {
    if (!obj.is_object() || !obj.contains(key)) return;
    if (auto s = json::getString(obj, key))
        out = *s;
    else
        log::warning("AdSandbox: " + where + "." + key + " is not a text; ignored");
}

void readSeconds(const nlohmann::json& obj, const char* key, double& out, const std::string& source) {
    if (!obj.contains(key)) return;
    const auto& v = obj[key];
    // Both ends count: 0 and 60 are taken, while -1, 60.5 or a text keep what out already holds,
    // which is the default the warning prints.
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 60)
        out = v.get<double>();
    else
        log::warning("AdSandbox: " + source + ": \"" + key + "\" must be 0 to 60 seconds; keeping " +
                     std::to_string(out));
}

}  // namespace

bool AdConfig::filled(AdNetwork network, AdKind kind) const {
    auto it = fill.find({network, kind});
    return it != fill.end() && it->second;
}

bool AdConfig::validSdkKey(std::string_view key) {
    // An empty key fails here, so a missing one is treated like a malformed one.
    if (key.size() != 86) return false;
    for (char ch : key) {
        // Spelled-out ranges give the same answer in every locale, which isalnum would not
        // promise.
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '_' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

namespace {
constexpr size_t kMaxBytes = 64 * 1024, kMaxDepth = 8;
}  // namespace

AdConfig AdConfig::load(const std::filesystem::path& file) {
    ConfigFile f = ConfigFile::read(file, kMaxBytes, kMaxDepth);
    if (f.status == ConfigFile::Status::Missing) {
        log::warning("AdSandbox: cannot read " + file.string() + "; no ad ids, every network filled");
        return defaults();
    }
    // Messages name the file without its folder.
    return fromFile(f, file.filename().string());
}

AdConfig AdConfig::fromText(std::string_view text, const std::string& source) {
    return fromFile(ConfigFile::fromText(text, kMaxBytes, kMaxDepth), source);
}

AdConfig AdConfig::fromFile(const ConfigFile& file, const std::string& source) {
    AdConfig c = defaults();
    // Any status but Read ends here with the full defaults, so a half-read file never mixes into
    // the config.
    if (file.status != ConfigFile::Status::Read) {
        log::warning("AdSandbox: " + source + " is not a JSON object (" + file.why +
                     "); no ad ids, every network filled");
        return c;
    }
    const auto& j = file.values;
    if (auto* o = json::getObject(j, "AdMob")) {
        readString(*o, "appId", c.admobAppId, "AdMob");
        readString(*o, "bannerId", c.admobBannerId, "AdMob");
        readString(*o, "interstitialId", c.admobInterstitialId, "AdMob");
        readString(*o, "rewardedVideoId", c.admobRewardedVideoId, "AdMob");
    }
    if (auto* o = json::getObject(j, "AppLovin")) {
        // The key goes through a local, so an invalid one never reaches the config and the log
        // shows only its length. An AppLovin table without an sdkKey is reported with 0
        // characters; without the table the check does not run at all.
        std::string key;
        readString(*o, "sdkKey", key, "AppLovin");
        if (validSdkKey(key))
            c.appLovinSdkKey = key;
        else
            log::error("AdSandbox: " + source +
                       ": the AppLovin SDK key is not 86 letters, digits, '_' or '-' (" +
                       std::to_string(key.size()) + " characters); AppLovin stays off");
    }
    if (auto* o = json::getObject(j, "ironSource"))
        readString(*o, "appKey", c.ironSourceAppKey, "ironSource");
    if (auto* o = json::getObject(j, "VideoAds")) {
        readString(*o, "gameId", c.videoAdsGameId, "VideoAds");
        if (o->contains("testMode")) {
            if (auto b = json::getBool(*o, "testMode"))
                c.videoAdsTestMode = *b;
            else
                log::warning("AdSandbox: VideoAds.testMode is not true or false; ignored");
        }
    }
    if (auto* f = json::getObject(j, "fill")) {
        for (auto& [netName, kinds] : f->items()) {
            auto net = parseNetwork(netName);
            // An unknown network name or a value that is not a table drops the whole entry, since
            // there are no kinds to read from it.
            if (!net || !kinds.is_object()) {
                log::warning("AdSandbox: " + source + ": fill." + netName +
                             " is not a network's table; ignored");
                continue;
            }
            for (auto& [kindText, on] : kinds.items()) {
                auto kind = parseKind(kindText);
                // Pairs the network does not serve are refused even with a proper true or false,
                // so the table holds only pairs that networkServes accepts.
                if (!kind || !networkServes(*net, *kind) || !on.is_boolean()) {
                    log::warning("AdSandbox: " + source + ": fill." + netName + "." + kindText + " ignored");
                    continue;
                }
                c.fill[{*net, *kind}] = on.get<bool>();
            }
        }
    }
    readSeconds(j, "loadSeconds", c.loadSeconds, source);
    readSeconds(j, "initSeconds", c.initSeconds, source);
    readSeconds(j, "videoSeconds", c.videoSeconds, source);
    if (auto* r = json::getObject(j, "reward")) {
        // Any JSON number is taken as it is; without one the default amount stays.
        if (r->contains("amount") && (*r)["amount"].is_number())
            c.rewardAmount = (*r)["amount"].get<double>();
        readString(*r, "type", c.rewardType, "reward");
    }
    return c;
}

}  // namespace sky::kit
