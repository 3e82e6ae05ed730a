// A network reports an ad opened before it reports it closed, even when the player closes
// it before the game's next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AdsFixture.h"

using namespace sky;

namespace {

class AdsEventOrder : public skytest::AdsFixture {};

TEST_F(AdsEventOrder, OpenedComesBeforeClosedWhenTheAdIsClosedAtOnce) {
    // A row holds the show call, the one pair to fill, and the log texts that mark the ad's
    // opening and closing.
    struct Case {
        const char* name;
        void (AdsLoader::*show)();
        const char* filled;
        const char* opened;
        const char* closed;
    } cases[] = {
        {"AdMob interstitial", &AdsLoader::ShowAdmob_Onnly, "AdMob interstitial",
         "HandleInterstitialOpened event received", "HandleInterstitialClosed event received"},
        {"AdMob rewarded", &AdsLoader::FreeCash, "AdMob rewarded",
         "HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoClosed event received"},
        {"ironSource interstitial", &AdsLoader::ShowAdmob_Onnly, "ironSource interstitial",
         "IronSource: InterstitialAdOpenedEvent", "IronSource: InterstitialAdClosedEvent"},
        {"AppLovin interstitial", &AdsLoader::ShowAdmob_Onnly, "AppLovin interstitial", "INTERSTITIAL_SHOWN",
         "INTERSTITIAL_HIDDEN"},
        {"AppLovin rewarded", &AdsLoader::FreeCash, "AppLovin rewarded", "REWARDED_SHOWN", "REWARDED_HIDDEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ShowAdmob_Onnly serves three rows with different networks, so filling a single pair is
        // what decides whose ad appears.
        fillOnly({c.filled});
        // Ends ads left by the previous row and gives the new fill a second to load; the log
        // capture starts afterwards, so those closings are not counted.
        closeAllAndReload();
        skytest::LogCapture log;
        (loader().*c.show)();
        ASSERT_TRUE(sandbox().closeTop());  // before any frame runs
        frames(2);
        const auto& lines = log.lines();
        // The line count stands for "not found", and only the first match replaces it: with 10
        // lines, opened at 2 and closed at 5 pass.
        size_t opened = lines.size(), closed = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (opened == lines.size() && lines[i].find(c.opened) != std::string::npos) opened = i;
            if (closed == lines.size() && lines[i].find(c.closed) != std::string::npos) closed = i;
        }
        std::string all;
        for (auto& l : lines) all += l + "\n";
        // Both events must be found before they are compared, because a missing closed event would
        // keep index 10 of 10 and still look later than opened.
        ASSERT_LT(opened, lines.size()) << all;
        ASSERT_LT(closed, lines.size()) << all;
        EXPECT_LT(opened, closed) << all;
    }
}

}  // namespace
