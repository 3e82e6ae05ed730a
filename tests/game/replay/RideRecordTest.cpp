// A recording reads back to the very bits it was made of (runs, odd floats, a path with
// spaces, every kind of event), and the checksum sees a change anywhere.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "game/replay/RideRecord.h"

using namespace sky;
using namespace sky::game;

namespace {

RideRecord sample() {
    RideRecord r;
    r.version = gameVersion();
    r.seed = 18446744073709551615ull;
    r.platform = PlatformKind::Desktop;
    r.mode = 2, r.level = 12, r.vehicle = 3;
    r.stop = RideRecord::Stop::Failed;
    r.steps = 7;
    r.prefs = {{"TotalEarning", -5}, {"selectedLevelNumber", 12}};
    Random g(99);
    g.range(0, 10);
    r.randomState = g.saveState();
    r.clock = {12.345678901234567, 13.1, 11.98, 1.0 / 60, 1.0 / 60, 0.0299999, 0.25f, 901};
    r.frameDt = {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.0173, 0.1};
    kit::VehicleControls a{1, 0, -0.33333334f, 0, 0, 0, 0}, b{0, 1, 0, std::nextafter(0.5f, 1.0f), -1, 1, -1};
    r.controls = {a, a, b, a, b, b, b};
    r.clicks = {{0, false, "Canvas/Instruction Panel/OK Button"}, {4, true, "Canvas/PauseButton"}};
    r.backFrames = {3};
    r.pauses = {{2, true, true}, {3, false, false}};
    r.poses = {{0, 'b', {1.5f, -2, 3}, {0, 0.70710677f, 0, 0.70710677f}}, {5, 'a', {1e5f, 300, -7}, {}}};
    return r;
}

}  // namespace

TEST(RideRecord, ReadsBackBitForBit) {
    RideRecord r = sample();
    std::string text = writeRideRecord(r);
    std::string why;
    auto back = parseRideRecord(text, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(writeRideRecord(*back), text);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->controls, r.controls);
    EXPECT_EQ(back->frameDt, r.frameDt);
    EXPECT_EQ(back->clock.time, r.clock.time);
    EXPECT_EQ(back->clicks[0].path, r.clicks[0].path);
    EXPECT_TRUE(back->pauses[0].inFrame && back->pauses[0].paused && !back->pauses[1].paused);
    EXPECT_EQ(back->poses[1].kind, 'a');
    Random x, y(99);
    ASSERT_TRUE(x.loadState(back->randomState));
    y.range(0, 10);
    EXPECT_EQ(x.range(0, 1000000), y.range(0, 1000000));
    // Equal neighbours share a run.
    EXPECT_NE(text.find("\ndt 3 "), std::string::npos);
    EXPECT_NE(text.find("\nc 2 1 0 "), std::string::npos);
}

TEST(RideRecord, AnyChangedOrMissingByteIsRefused) {
    std::string text = writeRideRecord(sample());
    for (size_t at : {size_t(30), text.size() / 2, text.size() - 30}) {
        std::string changed = text;
        changed[at] = changed[at] == '1' ? '2' : '1';
        std::string why;
        EXPECT_FALSE(parseRideRecord(changed, why)) << at;
        EXPECT_FALSE(why.empty());
        std::string cut = text.substr(0, at), whyCut;
        EXPECT_FALSE(parseRideRecord(cut, whyCut)) << at;
    }
}

// Stored values are kept as they are, out of range or not (the level judges them at its
// load); a key that is not one word would not read back, so it is left out.
TEST(RideRecord, OddStoredValuesStillReadBack) {
    RideRecord r = sample();
    r.level = -1;
    r.vehicle = 2147483647;
    r.prefs["selectedLevelNumber"] = -2147483647 - 1;
    r.prefs["Best time"] = 5;
    std::string why;
    auto back = parseRideRecord(writeRideRecord(r), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->level, -1);
    EXPECT_EQ(back->vehicle, 2147483647);
    EXPECT_EQ(back->prefs.at("selectedLevelNumber"), -2147483647 - 1);
    EXPECT_FALSE(back->prefs.contains("Best time"));
}
