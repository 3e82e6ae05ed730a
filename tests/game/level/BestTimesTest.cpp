// Best times: the shown form of a time and what the store may hold.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ProgressStore.h"
#include "game/level/BestTimes.h"
#include "support/EngineFixture.h"

namespace {

// m:ss.d with the tenths cut: a time shown never beats the time ridden.
TEST(BestTimesFormat, MinutesSecondsAndTenthsCut) {
    struct Case {
        int ms;
        const char* shown;
    } cases[] = {
        {0, "0:00.0"},      {99, "0:00.0"},      {100, "0:00.1"},
        {59999, "0:59.9"},  {60000, "1:00.0"},   {72449, "1:12.4"},
        {599999, "9:59.9"}, {600000, "10:00.0"}, {besttimes::kMaxMs, "600:00.0"},
        {-5, "0:00.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(besttimes::format(c.ms), c.shown) << c.ms;
}

class BestTimesStore : public skytest::EngineFixture {};

// A stored value out of range is no best time (logged); a ride replaces it and only a
// faster ride replaces a real one.
TEST_F(BestTimesStore, OnlyAFasterRideOrABrokenValueIsReplaced) {
    auto& prefs = engine().prefs();
    EXPECT_FALSE(besttimes::read(engine(), 1));
    EXPECT_TRUE(besttimes::record(engine(), 1, 50000));
    EXPECT_EQ(prefs.read("BestTime1"), 50000);
    EXPECT_FALSE(besttimes::record(engine(), 1, 50000));  // a tie is no new best
    EXPECT_FALSE(besttimes::record(engine(), 1, 60000));
    EXPECT_TRUE(besttimes::record(engine(), 1, 40000));
    EXPECT_EQ(besttimes::read(engine(), 1), 40000);
    for (int broken : {-5, besttimes::kMaxMs + 1}) {
        prefs.write("BestTime2", broken);
        log_.clear();
        EXPECT_FALSE(besttimes::read(engine(), 2));
        EXPECT_TRUE(
            log_.contains("stored \"BestTime2\" = " + std::to_string(broken) + " is out of range; ignored"));
        EXPECT_TRUE(besttimes::record(engine(), 2, 90000));
        EXPECT_EQ(prefs.read("BestTime2"), 90000);
    }
    // A ride that cannot be a real one is not kept.
    EXPECT_FALSE(besttimes::record(engine(), 3, 0));
    EXPECT_FALSE(besttimes::record(engine(), 3, besttimes::kMaxMs + 1));
    EXPECT_EQ(prefs.read("BestTime3"), 0);
    EXPECT_EQ(besttimes::elapsedMs(1.0, 41.02), 40020);
    EXPECT_EQ(besttimes::elapsedMs(5.0, 1.0), 0);
}

}  // namespace
