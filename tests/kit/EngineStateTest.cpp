#include <gtest/gtest.h>

#include <new>

#include "engine/Engine.h"
#include "kit/autopilot/Autopilot.h"
#include "kit/input/VehicleControls.h"
#include "support/EngineFixture.h"

// The player's input and the autopilot belong to one engine: an engine made where an
// earlier one stood (the same address) starts with neither.
TEST(EngineState, ANewEngineAtAReusedAddressInheritsNothing) {
    skytest::TempDir data;
    sky::EngineConfig cfg;
    cfg.assetDir = skytest::gameAssets();
    cfg.dataDir = data.path();
    cfg.storeId = "com.skyshift.stunts";
    alignas(sky::Engine) unsigned char place[sizeof(sky::Engine)];

    auto* first = new (place) sky::Engine(cfg);
    sky::kit::autopilot(*first).enabled = true;
    sky::kit::setMobileInputMode(*first, sky::kit::MobileInputMode::Joystick);
    sky::kit::holdControl(*first, "throttle", 1.0f);
    first->~Engine();

    auto* second = new (place) sky::Engine(cfg);
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_FALSE(sky::kit::autopilot(*second).enabled);
    EXPECT_EQ(sky::kit::mobileInputMode(*second), sky::kit::MobileInputMode::Buttons);
    EXPECT_EQ(sky::kit::playerControls(*second).throttle, 0.0f);
    second->~Engine();
}
