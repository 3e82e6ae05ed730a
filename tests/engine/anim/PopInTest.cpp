#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/anim/PopIn.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

class PopInTest : public skytest::EngineFixture {};

// Shown, it starts small and springs to its own size, in real time even when the game is
// paused; hidden half way, it keeps its own size for the next time.
TEST_F(PopInTest, SpringsToItsSizeEachTimeItIsShownEvenInAPause) {
    auto& banner = make("Banner");
    banner.transform().localScale = {2, 2, 2};
    banner.setActive(false);
    auto& pop = banner.add<PopIn>();
    pop.from = 0.5f;
    pop.duration = 0.4f;
    engine().clock().setTimeScale(0);
    banner.setActive(true);
    EXPECT_NEAR(banner.transform().localScale.x, 1.0f, 1e-4);
    seconds(0.5);
    EXPECT_NEAR(banner.transform().localScale.x, 2.0f, 1e-4);
    banner.setActive(false);
    banner.setActive(true);
    frames(2);
    EXPECT_GT(std::fabs(banner.transform().localScale.x - 2.0f), 0.01f);  // on its way
    banner.setActive(false);
    EXPECT_EQ(banner.transform().localScale, (Vec3{2, 2, 2}));
}

}  // namespace
