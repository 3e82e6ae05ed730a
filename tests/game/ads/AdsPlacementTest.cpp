// Placement rotations, the remote switch and the platform test.
#include <gtest/gtest.h>

#include "engine/platform/ProgressStore.h"
#include "engine/platform/RemoteSettings.h"
#include "game/ads/AdsFixture.h"
#include "game/shell/Keys.h"

using namespace sky;

namespace {

// One placement as data: the loader method to call, the counter it advances, and the four ads
// expected in order. Member pointers let one test body drive all placements.
struct Rotation {
    const char* placement;
    void (AdsLoader::*op)();
    int32_t AdsLoader::*counter;
    const char* steps[4];
};

const char* const kAdMobInter = "AdMob interstitial";
const char* const kAdMobRewarded = "AdMob rewarded";
const char* const kAppLovinInter = "AppLovin interstitial";
const char* const kAppLovinRewarded = "AppLovin rewarded";
const char* const kIronSourceInter = "ironSource interstitial";
const char* const kVideo = "VideoAds video";

// The order differs between placements. Pause_RestartAds alternates two ads, yet its counter still
// runs through four steps, so both ads are listed twice.
const Rotation kRotations[] = {
    {"MainMenu_Ads",
     &AdsLoader::MainMenu_Ads,
     &AdsLoader::mainMenuCounter,
     {kAdMobInter, kAppLovinInter, kIronSourceInter, kVideo}},
    {"PauseMenuAds",
     &AdsLoader::PauseMenuAds,
     &AdsLoader::pauseCounter,
     {kAdMobInter, kIronSourceInter, kAppLovinInter, kVideo}},
    {"Pause_RestartAds",
     &AdsLoader::Pause_RestartAds,
     &AdsLoader::pauseRestartCounter,
     {kAdMobRewarded, kAppLovinRewarded, kAdMobRewarded, kAppLovinRewarded}},
    {"Pause_HomeAds",
     &AdsLoader::Pause_HomeAds,
     &AdsLoader::pauseHomeCounter,
     {kAdMobInter, kAppLovinInter, kIronSourceInter, kVideo}},
    {"GameOver_HomeAds",
     &AdsLoader::GameOver_HomeAds,
     &AdsLoader::GOhomeCounter,
     {kAdMobInter, kAppLovinInter, kIronSourceInter, kVideo}},
    {"GameOver_NextAds",
     &AdsLoader::GameOver_NextAds,
     &AdsLoader::GONextCounter,
     {kAdMobInter, kIronSourceInter, kVideo, kAppLovinInter}},
    {"GameOver_RestartAds",
     &AdsLoader::GameOver_RestartAds,
     &AdsLoader::GOrestartCounter,
     {kAppLovinInter, kAdMobRewarded, kAppLovinInter, kIronSourceInter}},
};

class AdsPlacement : public skytest::AdsFixture, public ::testing::WithParamInterface<Rotation> {};

// Every network filled: each step shows exactly its own network and kind, and the
// fifth call starts the rotation again.
TEST_P(AdsPlacement, RotatesThroughItsFourStepsWithPeriodFour) {
    const Rotation& r = GetParam();
    AdsLoader& ads = loader();
    // Eight calls make two full rounds: call 3 shows steps[3] and leaves the counter at 0, and
    // call 4 shows steps[0] again.
    for (int call = 0; call < 8; ++call) {
        (ads.*r.op)();
        // Comparing the whole list also fails on a second show in the same call, not just on a
        // wrong one.
        EXPECT_EQ(takeShows(), std::vector<std::string>{r.steps[call % 4]})
            << r.placement << " call " << call;
        EXPECT_EQ(ads.*r.counter, (call + 1) % 4) << r.placement << " call " << call;
        // The shown ad must end and its network load again, or a later step of the rotation could
        // find nothing ready.
        closeAllAndReload();
    }
}

// The placement becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ads, AdsPlacement, ::testing::ValuesIn(kRotations),
                         [](const auto& info) { return std::string(info.param.placement); });

using AdsSwitches = skytest::AdsFixture;

TEST_F(AdsSwitches, AdsStatusOffStopsPlacementsAndFreeCashButNotDirectShows) {
    engine().remote().setOverride(keys::AdsStatus, false);
    AdsLoader& ads = loader();
    for (const Rotation& r : kRotations) {
        (ads.*r.op)();
        // With the switch off the counter stays put too, so a rotation does not skip steps while
        // ads are disabled.
        EXPECT_EQ(ads.*r.counter, 0) << r.placement;
    }
    ads.FreeCash();
    EXPECT_EQ(pref(keys::FreeCash), 0);
    EXPECT_TRUE(takeShows().empty());

    ads.ShowAdmob_Onnly();  // direct shows do not read the switch
    EXPECT_EQ(takeShows(), std::vector<std::string>{kAdMobInter});
}

TEST_F(AdsSwitches, OffAPhoneCountersAdvanceButNothingShows) {
    restartOn(PlatformKind::Desktop);
    AdsLoader& ads = loader();
    for (const Rotation& r : kRotations) {
        // Five calls take the counter through 1, 2, 3, 0 and 1. Four would end on 0, which could
        // not be told from a counter that never moved.
        for (int call = 0; call < 5; ++call) (ads.*r.op)();
        EXPECT_EQ(ads.*r.counter, 1) << r.placement;
    }
    // Banner calls are held to the same platform test as the placements, and the second that
    // follows leaves time for a late show.
    ads.ShowApplovinBannerAd();
    ads.ShowBanner_TopRight();
    seconds(1.0);
    EXPECT_TRUE(takeShows().empty());
    EXPECT_FALSE(log_.contains("Sorry! No Video Available"));
}

TEST_F(AdsSwitches, AFailingStepLeavesTheCounterWhereItWas) {
    AdsLoader& ads = loader();
    ads.admobObj = nullptr;  // step 0 of MainMenu_Ads now meets a scene error
    ads.MainMenu_Ads();
    // The counter stays at 0 after the error, so the same step comes up again on the next call.
    EXPECT_EQ(ads.mainMenuCounter, 0);
    // The scene error does not escape to the caller; it ends up in the log under the placement's
    // name.
    EXPECT_TRUE(log_.contains("MainMenu_Ads: "));
}

TEST_F(AdsSwitches, TheControllerKeepsTheScreenAwake) {
    EXPECT_EQ(engine().platform().sleepTimeout(), -1);
}

TEST_F(AdsSwitches, ASecondControllerRemovesItselfAndCountersKeepCounting) {
    // The address is kept so that the check after the scene change proves it is the same
    // controller, not an equal replacement.
    AdsLoader* first = &loader();
    first->MainMenu_Ads();
    first->MainMenu_Ads();
    closeAllAndReload();
    ASSERT_TRUE(engine().loadSceneNow("Main Menu"));
    frames(2);
    EXPECT_EQ(AdsLoader::instance.get(), first);
    int loaders = 0;
    // The surviving controller may sit among the kept objects instead of the new scene, so both
    // sets are counted into one total.
    auto count = [&](Object& o) { loaders += o.get<AdsLoader>() ? 1 : 0; };
    engine().scene().forEachObject(count);
    engine().keptObjects().forEachObject(count);
    EXPECT_EQ(loaders, 1);
    EXPECT_EQ(first->mainMenuCounter, 2);
    // Drops the shows of the first two calls, so the next list holds the third call alone.
    takeShows();
    // The counter stood at 2, so this call takes the third step of MainMenu_Ads, the ironSource
    // interstitial, and leaves 3.
    first->MainMenu_Ads();
    EXPECT_EQ(takeShows(), std::vector<std::string>{kIronSourceInter});
    EXPECT_EQ(first->mainMenuCounter, 3);
}

}  // namespace
