#include "kit/ads/AdTypes.h"

#include <charconv>
#include <cmath>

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
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::optional<double> parseAmount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;  // from_chars refuses '+'
    double v = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace sky::kit
