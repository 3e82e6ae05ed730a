#include <gtest/gtest.h>

#include <functional>

#include "game/ads/VideoAdsAdapter.h"
#include "game/level/CareerMode.h"
#include "game/promo/MoreAppsHandler.h"
#include "game/promo/NativeAdsHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "support/EngineFixture.h"

// The game's shared statics describe one run: a new engine starts them afresh, so no test
// (and no second game in one process) sees what an earlier one left there.
class GameStatics : public skytest::EngineFixture {};

TEST_F(GameStatics, ANewEngineStartsThemAfresh) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> fresh;
    };
    const Case cases[] = {
        {"rings passed", [] { CareerMode::totalCheckPointsCollected = 4; },
         [] { return CareerMode::totalCheckPointsCollected == 0; }},
        {"plain video showing", [] { VideoAdsAdapter::isNative = true; },
         [] { return !VideoAdsAdapter::isNative; }},
        {"more apps downloaded", [] { MoreAppsHandler::_updatesChecked = true; },
         [] { return !MoreAppsHandler::_updatesChecked; }},
        {"native ads downloaded", [] { NativeAdsHandler::_updatesChecked = true; },
         [] { return !NativeAdsHandler::_updatesChecked; }},
        {"self promotion downloaded", [] { SelfCrossPromotionHandler::_updatesChecked = true; },
         [] { return !SelfCrossPromotionHandler::_updatesChecked; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        start({});
        EXPECT_TRUE(c.fresh());
    }
}
