// The two fall-back chains end to end, and what the reward pays.
#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/ProgressStore.h"
#include "game/ads/AdsFixture.h"
#include "game/ads/AppLovinAdapter.h"
#include "game/ads/OnRewardedComplete.h"
#include "game/shell/Keys.h"
#include "kit/ads/AppLovinClient.h"

using namespace sky;

namespace {

// One row of the chain table: which placements are ready, which loader method starts the chain,
// and what the player should then see.
struct ChainCase {
    const char* name;
    // A pointer to member, so one test body can enter a chain at its head or at a later link.
    void (AdsLoader::*entry)();
    // Written as network, space, placement, the same form in which shows are reported back, so
    // shown can be compared with it directly.
    std::vector<std::string> filled;
    const char* shown;  // nullptr: nothing
    bool toast;
};

// Both lists follow the fall-back order of their chain, so the expected show for a full list is
// its first entry.
const std::vector<std::string> kAllInterstitial = {"AdMob interstitial", "ironSource interstitial",
                                                   "AppLovin interstitial", "VideoAds video"};
const std::vector<std::string> kAllRewarded = {"AdMob rewarded", "VideoAds rewardedVideo",
                                               "AppLovin rewarded", "ironSource rewarded"};

// Each name becomes the suffix of a test name, so it must be unique and made of letters and digits
// only.
const ChainCase kChains[] = {
    // Interstitial chain: AdMob, ironSource, AppLovin, the video network's "video".
    {"InterAdMobFirst", &AdsLoader::ShowAdmob_Onnly, kAllInterstitial, "AdMob interstitial", false},
    {"InterIronSourceNext",
     &AdsLoader::ShowAdmob_Onnly,
     {"ironSource interstitial", "AppLovin interstitial", "VideoAds video"},
     "ironSource interstitial",
     false},
    {"InterAppLovinNext",
     &AdsLoader::ShowAdmob_Onnly,
     {"AppLovin interstitial", "VideoAds video"},
     "AppLovin interstitial",
     false},
    {"InterVideoLast", &AdsLoader::ShowAdmob_Onnly, {"VideoAds video"}, "VideoAds video", false},
    {"InterNothingIsSilent",
     &AdsLoader::ShowAdmob_Onnly,
     {"VideoAds rewardedVideo", "ironSource rewarded"},
     nullptr,
     false},
    {"InterLaterEntrySkipsEarlierLinks",
     &AdsLoader::ShowApplovinInterstitialAd,
     {"AdMob interstitial", "ironSource interstitial", "VideoAds video"},
     "VideoAds video",
     false},
    {"InterVideoEntryHasNoFallBack",
     &AdsLoader::ShowVideoAds_VideoAd,
     {"AppLovin interstitial"},
     nullptr,
     false},
    // Rewarded chain: AdMob, the video network's "rewardedVideo", AppLovin, ironSource, toast.
    {"RewardedAdMobFirst", &AdsLoader::FreeCash, kAllRewarded, "AdMob rewarded", false},
    {"RewardedVideoNext",
     &AdsLoader::FreeCash,
     {"VideoAds rewardedVideo", "AppLovin rewarded", "ironSource rewarded"},
     "VideoAds rewardedVideo",
     false},
    {"RewardedAppLovinNext",
     &AdsLoader::FreeCash,
     {"AppLovin rewarded", "ironSource rewarded"},
     "AppLovin rewarded",
     false},
    {"RewardedIronSourceLast", &AdsLoader::FreeCash, {"ironSource rewarded"}, "ironSource rewarded", false},
    {"RewardedNothingToasts", &AdsLoader::FreeCash, {"AdMob interstitial", "VideoAds video"}, nullptr, true},
    {"RewardedLaterEntrySkipsEarlierLinks",
     &AdsLoader::ShowApplovinRewarded,
     {"AdMob rewarded", "VideoAds rewardedVideo"},
     nullptr,
     true},
};

// Every row runs as a test of its own with a new fixture, so neither cash nor a pending flag
// carries over between rows.
class AdsChain : public skytest::AdsFixture, public ::testing::WithParamInterface<ChainCase> {};

// The first ready link shows; a free-cash video watched to the end pays 100 once.
TEST_P(AdsChain, ShowsTheFirstReadyLinkAndPaysAFinishedFreeCashVideo) {
    const ChainCase& c = GetParam();
    engine().prefs().write(keys::TotalEarning, 500);
    fillOnly(c.filled);
    (loader().*c.entry)();
    // The whole list is compared, not just its first entry, so a chain that showed one ad and
    // still went on to the next link would fail.
    auto shows = takeShows();
    if (c.shown)
        EXPECT_EQ(shows, std::vector<std::string>{c.shown});
    else
        EXPECT_TRUE(shows.empty()) << shows.front();
    EXPECT_EQ(log_.contains("Toast: Sorry! No Video Available"), c.toast);

    bool freeCash = c.entry == &AdsLoader::FreeCash;
    // Whatever is not called an interstitial counts as a video, including the plain "VideoAds
    // video" at the end of the interstitial chain.
    bool video = c.shown && std::string(c.shown).find("interstitial") == std::string::npos;
    seconds(4.0);  // a video ends by itself
    // An interstitial does not end by itself as a video does, so it is closed here before the cash
    // is checked.
    if (!video) closeAllAndReload();
    // Payment needs both the free-cash entry and a shown ad: RewardedAdMobFirst goes from 500 to
    // 600, while InterVideoLast plays a video to its end and stays at 500.
    bool paid = freeCash && c.shown;
    EXPECT_EQ(pref(keys::TotalEarning), paid ? 600 : 500);
    // FreeCash raises the pending flag and the payment lowers it. With nothing to show, as in
    // RewardedNothingToasts, it stays at 1.
    EXPECT_EQ(pref(keys::FreeCash), freeCash && !paid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdsChain, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

using AdsReward = skytest::AdsFixture;

// Falling through the whole rewarded chain is also what asks the networks for new videos, so a
// later request can find one ready.
TEST_F(AdsReward, NoRewardedVideoAnywhereStartsLoadsForNextTime) {
    fillOnly({});
    loader().FreeCash();
    EXPECT_TRUE(log_.contains("Toast: Sorry! No Video Available"));
    EXPECT_EQ(loader().admobObj->rewardBasedVideo->state(), "loading");
    EXPECT_TRUE(sandbox().appLovin().rewardedLoading());
}

// The pending flag is what prevents a double payment: the first signal takes 10 to 110 and clears
// it, and the two later signals find nothing to pay.
TEST_F(AdsReward, TwoSignalsForOneVideoPayOnce) {
    engine().prefs().write(keys::TotalEarning, 10);
    fillOnly({"AdMob rewarded"});
    loader().FreeCash();
    seconds(4.0);  // AdMob's rewarded event pays and clears the flag
    EXPECT_EQ(pref(keys::TotalEarning), 110);
    loader().applovinController->onAppLovinEventReceived("REWARDAPPROVEDINFO|10|coins");
    OnRewardedComplete::instance->GiveReward();
    EXPECT_EQ(pref(keys::TotalEarning), 110);
    // The 10 coins come from the network's event and are only logged; the payment itself is a
    // fixed 100.
    EXPECT_TRUE(log_.contains("HandleRewardBasedVideoRewarded event received for 10 coins"));
}

// A reward handler that fails (no reward component in the scene) is logged, and the
// closed event still runs (it is the one that asks for the next video).
TEST_F(AdsReward, AFailingRewardHandlerStillLetsTheClosedEventRun) {
    fillOnly({"AdMob rewarded"});
    engine().remove(*OnRewardedComplete::instance);
    // The removal takes effect at the end of a frame, so one must pass before the ad is shown.
    frames(1);
    loader().ShowAdmob_Rewarded();
    seconds(4.0);
    seconds(1.0);
    const auto& lines = log_.lines();
    // Gives the index of the first line from the given position that holds the text, or the line
    // count when there is none, so an index below the count means found.
    auto at = [&](const std::string& text, size_t from) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return lines.size();
    };
    size_t failed = at("error: NullReference", 0);
    ASSERT_LT(failed, lines.size());
    // The search starts at the error line, so a closed event logged before the failure does not
    // count.
    EXPECT_LT(at("HandleRewardBasedVideoClosed event received", failed), lines.size());
}

// The flag outlives the video it was raised for: a skipped one leaves it at 1, and the next
// rewarded video watched to its end pays it, even when a pause placement started that video.
TEST_F(AdsReward, APendingFlagIsPaidByTheNextFinishedPlacementVideo) {
    engine().prefs().write(keys::TotalEarning, 0);
    fillOnly({"AdMob rewarded", "AppLovin rewarded"});
    // The outcome holds for one video only, which is why the second AdMob video below runs to its
    // end without another call.
    sandbox().setNextVideoEnd(kit::AdNetwork::AdMob, kit::AdOutcome::Skipped);
    loader().FreeCash();
    seconds(4.0);
    EXPECT_EQ(pref(keys::FreeCash), 1);  // skipped: still pending
    EXPECT_EQ(pref(keys::TotalEarning), 0);
    closeAllAndReload();

    loader().Pause_RestartAds();  // step 0: AdMob rewarded, watched to the end
    seconds(4.0);
    EXPECT_EQ(pref(keys::TotalEarning), 100);
    EXPECT_EQ(pref(keys::FreeCash), 0);

    loader().Pause_RestartAds();  // step 1: AppLovin rewarded, nothing pending
    // Nothing has taken the list of shows earlier in this test, so only its last entry is
    // compared.
    EXPECT_EQ(takeShows().back(), "AppLovin rewarded");
    seconds(4.0);
    EXPECT_EQ(pref(keys::TotalEarning), 100);
}

// The flag is raised by hand to show that a plain video neither pays it nor clears it: cash stays
// at 7 and the flag at 1.
TEST_F(AdsReward, APlainVideoThatFinishesPaysNothingAndClearsIsNative) {
    engine().prefs().write(keys::FreeCash, 1);
    engine().prefs().write(keys::TotalEarning, 7);
    loader().ShowVideoAds_VideoAd();
    EXPECT_TRUE(VideoAdsAdapter::isNative);
    seconds(4.0);
    EXPECT_TRUE(log_.contains("log: The ad was successfully shown."));
    EXPECT_FALSE(VideoAdsAdapter::isNative);
    EXPECT_EQ(pref(keys::TotalEarning), 7);
    EXPECT_EQ(pref(keys::FreeCash), 1);
}

TEST_F(AdsReward, VideoSkipsAndFailuresPayNothingAndSayWhy) {
    engine().prefs().write(keys::TotalEarning, 0);
    fillOnly({"VideoAds rewardedVideo"});
    sandbox().setNextVideoEnd(kit::AdNetwork::VideoAds, kit::AdOutcome::Skipped);
    loader().FreeCash();
    seconds(4.0);
    sandbox().setNextVideoEnd(kit::AdNetwork::VideoAds, kit::AdOutcome::Failed);
    loader().FreeCash();
    seconds(4.0);
    EXPECT_TRUE(log_.contains("warning: The ad was skipped before reaching the end."));
    EXPECT_TRUE(log_.contains("error: The ad failed to be shown."));
    EXPECT_EQ(pref(keys::TotalEarning), 0);
    // Two unpaid requests leave 1 and not 2, because the flag is set and not counted up.
    EXPECT_EQ(pref(keys::FreeCash), 1);
}

// Adding 100 to a total 50 below the limit would pass it by 50, so the sum stops at INT32_MAX. The
// flag is still cleared, as for a full payment.
TEST_F(AdsReward, CashSaturatesInsteadOfWrapping) {
    engine().prefs().write(keys::TotalEarning, INT32_MAX - 50);
    engine().prefs().write(keys::FreeCash, 1);
    OnRewardedComplete::instance->GiveReward();
    EXPECT_EQ(pref(keys::TotalEarning), INT32_MAX);
    EXPECT_EQ(pref(keys::FreeCash), 0);
}

// One message as the AppLovin side sends it: an event name, then for a reward the amount and the
// currency, parted by bars.
struct MessageCase {
    const char* text;
    bool reachable;
    bool pays;
};

// A payment needs all three fields and a finite amount: 1e999 is beyond the range of a double, and
// nan parses as a number but is not finite. The amount does not set the payment, so 2.5 gems also
// pay 100.
const MessageCase kMessages[] = {
    {"REWARDAPPROVEDINFO|10|coins", true, true},
    {"REWARDAPPROVEDINFO|2.5|gems", true, true},
    {"REWARDAPPROVEDINFO|10|coins", false, false},  // internet unreachable
    {"REWARDAPPROVEDINFO", true, false},
    {"REWARDAPPROVEDINFO|10", true, false},
    {"REWARDAPPROVEDINFO|ten|coins", true, false},
    {"REWARDAPPROVEDINFO||coins", true, false},
    {"REWARDAPPROVEDINFO|1e999|coins", true, false},
    {"REWARDAPPROVEDINFO|nan|coins", true, false},
    {"REWARDED_HIDDEN", true, false},
};

TEST_F(AdsReward, AppLovinMessagesPayOnlyWhenWellFormedAndOnline) {
    for (const auto& m : kMessages) {
        engine().prefs().write(keys::TotalEarning, 0);
        // A paid message clears the flag, so it is raised again for each row; otherwise the rows
        // after the first would pay nothing whatever their text.
        engine().prefs().write(keys::FreeCash, 1);
        engine().platform().setNetworkReachable(m.reachable);
        EXPECT_NO_THROW(loader().applovinController->onAppLovinEventReceived(m.text)) << m.text;
        EXPECT_EQ(pref(keys::TotalEarning), m.pays ? 100 : 0) << m.text;
    }
}

// Sends through the network's side instead of calling the adapter, so the delivery by object name
// is covered too; two frames are allowed for it.
TEST_F(AdsReward, AppLovinMessagesReachTheAdapterByItsObjectName) {
    engine().prefs().write(keys::FreeCash, 1);
    engine().prefs().write(keys::TotalEarning, 0);
    sandbox().appLovin().sendMessage("REWARDAPPROVEDINFO|5|coins");
    frames(2);
    EXPECT_TRUE(log_.contains("log: Rewarded 5 coins"));
    EXPECT_EQ(pref(keys::TotalEarning), 100);
}

TEST_F(AdsReward, TheSdkKeyNeverReachesTheLog) {
    std::string key = sandbox().config().appLovinSdkKey;
    // Makes sure a full-length key is configured, since searching the log for anything else would
    // prove nothing about it.
    ASSERT_EQ(key.size(), 86u);
    loader().ShowApplovinRewarded();
    seconds(4.0);
    for (auto& l : log_.lines()) EXPECT_EQ(l.find(key), std::string::npos) << l;
}

}  // namespace
