/*
 * Parses each argument list once and checks the platform twice, first as parseOptions returns it
 * and then after forWindow has adjusted those same options.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Headless runs play as a phone unless told; a window plays as the desktop unless told.
TEST(Options, AWindowPlaysAsTheDesktopUnlessThePlatformIsGiven) {
    struct Case {
        std::vector<std::string> args;
        sky::PlatformKind headless, window;
    } cases[] = {
        {{}, sky::PlatformKind::Android, sky::PlatformKind::Desktop},
        {{"--platform", "android"}, sky::PlatformKind::Android, sky::PlatformKind::Android},
        {{"--platform", "ios"}, sky::PlatformKind::IOS, sky::PlatformKind::IOS},
        {{"--platform", "desktop"}, sky::PlatformKind::Desktop, sky::PlatformKind::Desktop},
    };
    for (const Case& c : cases) {
        // The value after --platform is args[1]; the empty list has no such element, so that case
        // needs its own label.
        SCOPED_TRACE(c.args.empty() ? "no --platform" : c.args[1]);
        std::string error;
        auto o = sky::app::parseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->platform, c.headless);
        EXPECT_EQ(sky::app::forWindow(*o).platform, c.window);
    }
}

}  // namespace
