/*
 * Turns ad networks and kinds into text and back, says which network serves which kind, and writes
 * and reads reward amounts. The parsers have no name table of their own: they walk kAllNetworks
 * and kAllKinds and compare with networkName and kindName, so a value left out of those arrays can
 * be named but not parsed.
 */
#include "kit/ads/AdTypes.h"

#include <cmath>

#include "engine/core/DecimalText.h"

namespace sky::kit {

const char* networkName(AdNetwork network) {
    switch (network) {
        case AdNetwork::AdMob:
            return "AdMob";
        case AdNetwork::AppLovin:
            return "AppLovin";
        case AdNetwork::IronSource:
            return "ironSource";
        case AdNetwork::VideoAds:
            return "VideoAds";
    }
    return "?";
}

const char* kindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::Video:
            return "video";
        case AdKind::RewardedVideo:
            return "rewardedVideo";
        case AdKind::Banner:
            return "banner";
    }
    return "?";
}

// The match is exact, case included: "ironSource" is found, "IronSource" gives nullopt.
std::optional<AdNetwork> parseNetwork(std::string_view name) {
    for (AdNetwork n : kAllNetworks)
        if (name == networkName(n)) return n;
    return std::nullopt;
}

std::optional<AdKind> parseKind(std::string_view name) {
    for (AdKind k : kAllKinds)
        if (name == kindName(k)) return k;
    return std::nullopt;
}

bool networkServes(AdNetwork network, AdKind kind) {
    switch (network) {
        case AdNetwork::AdMob:
        case AdNetwork::AppLovin:
            return kind == AdKind::Interstitial || kind == AdKind::Rewarded || kind == AdKind::Banner;
        case AdNetwork::IronSource:
            return kind == AdKind::Interstitial || kind == AdKind::Rewarded;
        case AdNetwork::VideoAds:
            return kind == AdKind::Video || kind == AdKind::RewardedVideo;
    }
    return false;
}

bool isVideoKind(AdKind kind) {
    return kind == AdKind::Rewarded || kind == AdKind::Video || kind == AdKind::RewardedVideo;
}

std::string amountText(double amount) {
    std::string text = fixedText(amount);
    // Up to 64 characters pass unchanged; anything longer becomes "?", which keeps the messages
    // built from it short.
    return text.size() <= 64 ? text : std::string("?");
}

std::optional<double> parseAmount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Only one leading plus is dropped, so "+2.5" is read as "2.5".
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;  // from_chars refuses '+'
    auto v = parseFixed(digits);
    // The isfinite test also turns away an infinity or NaN that parsing might let through.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace sky::kit
