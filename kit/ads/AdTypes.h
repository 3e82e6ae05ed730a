#pragma once
// Names shared by the sandbox ad clients: networks, ad kinds and how a shown ad ends.
#include <optional>
#include <string>
#include <string_view>

namespace sky::kit {

enum class AdNetwork { AdMob, AppLovin, IronSource, VideoAds };
enum class AdKind { Interstitial, Rewarded, Video, RewardedVideo, Banner };
// How a full-screen ad leaves the screen. Interstitials are closed; videos finish, are
// skipped (closed early) or fail to play.
enum class AdOutcome { Closed, Finished, Skipped, Failed };

inline constexpr AdNetwork kAllNetworks[] = {AdNetwork::AdMob, AdNetwork::AppLovin, AdNetwork::IronSource,
                                             AdNetwork::VideoAds};
inline constexpr AdKind kAllKinds[] = {AdKind::Interstitial, AdKind::Rewarded, AdKind::Video,
                                       AdKind::RewardedVideo, AdKind::Banner};

// "AdMob", "AppLovin", "ironSource", "VideoAds"
const char* networkName(AdNetwork network);
// "interstitial", "rewarded", "video", "rewardedVideo", "banner"
const char* kindName(AdKind kind);
std::optional<AdNetwork> parseNetwork(std::string_view name);
std::optional<AdKind> parseKind(std::string_view name);
// The kinds a network serves: AdMob and AppLovin interstitial, rewarded and banner;
// ironSource interstitial and rewarded; the video network video and rewardedVideo.
bool networkServes(AdNetwork network, AdKind kind);
// Videos end by themselves; interstitials and banners wait for a person.
bool isVideoKind(AdKind kind);

// A reward amount as the networks' lines show it: the shortest text that reads back as
// the same number ("10", "2.5", "1000000"), the same in every locale.
std::string amountText(double amount);
// A plain decimal number and nothing else ("10", "-2.5"; not "0x10", "inf", " 3").
std::optional<double> parseAmount(std::string_view text);

}  // namespace sky::kit
