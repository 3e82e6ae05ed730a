// The ads settings file: a bad key is dropped without being logged, broken input falls
// back to the defaults.
#include <gtest/gtest.h>

#include "kit/ads/AdConfig.h"
#include "support/EngineFixture.h"

using sky::kit::AdConfig;
using sky::kit::AdKind;
using sky::kit::AdNetwork;

namespace {

// The bad key is 85 allowed letters plus '!', 86 characters in all, so its length is right and
// just the last character can get it refused.
TEST(AdsConfig, ABadSdkKeyIsDroppedAndNeverLogged) {
    const std::string bad = std::string(85, 'k') + "!";
    skytest::LogCapture log;
    AdConfig c = AdConfig::fromText(R"({"AppLovin": {"sdkKey": ")" + bad + R"("}})", "ads.json");
    EXPECT_TRUE(c.appLovinSdkKey.empty());
    // Stops the test when no line mentions the SDK key; otherwise the loop below could pass simply
    // because the refusal was never reported.
    ASSERT_TRUE(log.contains("SDK key"));
    for (auto& l : log.lines()) EXPECT_EQ(l.find(bad), std::string::npos) << l;
}

TEST(AdsConfig, KeyRuleIs86LettersDigitsUnderscoresAndDashes) {
    // 80 letters plus the six characters of "Z09_-x" make exactly 86 and cover a capital, digits,
    // an underscore and a dash.
    EXPECT_TRUE(AdConfig::validSdkKey(std::string(80, 'a') + "Z09_-x"));
    EXPECT_FALSE(AdConfig::validSdkKey(std::string(85, 'a')));
    EXPECT_FALSE(AdConfig::validSdkKey(std::string(87, 'a')));
    // A trailing space brings the length to 86, so this key fails on its character and not on its
    // length.
    EXPECT_FALSE(AdConfig::validSdkKey(std::string(85, 'a') + " "));
}

TEST(AdsConfig, BrokenOrMistypedInputKeepsTheDefaults) {
    skytest::LogCapture log;
    // The text ends right after a colon, so it cannot be parsed as JSON at all.
    AdConfig broken = AdConfig::fromText("{\"AdMob\": ", "ads.json");
    EXPECT_TRUE(broken.filled(AdNetwork::VideoAds, AdKind::RewardedVideo));
    AdConfig odd = AdConfig::fromText(
        R"({"AdMob": {"appId": 5}, "fill": {"AdMob": {"rewarded": false, "video": true}, "Nope": {}},
            "videoSeconds": -3})",
        "ads.json");
    EXPECT_TRUE(odd.admobAppId.empty());
    EXPECT_FALSE(odd.filled(AdNetwork::AdMob, AdKind::Rewarded));
    EXPECT_FALSE(odd.filled(AdNetwork::AdMob, AdKind::Video));  // AdMob serves no such kind
    EXPECT_TRUE(odd.filled(AdNetwork::AdMob, AdKind::Interstitial));
    EXPECT_DOUBLE_EQ(odd.videoSeconds, 3.0);
    // Four entries are wrong here: the numeric appId, the video kind under AdMob, the unknown
    // network "Nope" and the negative videoSeconds.
    EXPECT_GE(log.lines().size(), 4u);
}

TEST(AdsConfig, TheShippedFileHasEveryIdAndAValidKey) {
    AdConfig c = AdConfig::load(skytest::gameAssets() / "config" / "ads.json");
    EXPECT_TRUE(AdConfig::validSdkKey(c.appLovinSdkKey));
    for (auto* id : {&c.admobAppId, &c.admobBannerId, &c.admobInterstitialId, &c.admobRewardedVideoId,
                     &c.ironSourceAppKey, &c.videoAdsGameId})
        EXPECT_FALSE(id->empty());
}

}  // namespace
