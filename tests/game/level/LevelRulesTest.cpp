// The level's rules on a small hand-built scene: the back key in each dialog state, the
// career unlock and reward, the free-mode ring loop and spawn choice, stunt and crash money.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Contact.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsLoader.h"
#include "game/effects/myLookAt.h"
#include "game/level/CareerMode.h"
#include "game/level/CheckPointCollect.h"
#include "game/level/DeductionCount.h"
#include "game/level/FreeMode.h"
#include "game/level/GameManager.h"
#include "game/level/StuntsCount.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Shared scene for the level's rules: a GameManager with its panels hidden, the ads loader, the
// velo canvas and the tagged objects. The tests set fields and stored values by hand, call a
// component's handler directly, then read the outcome from the progress store, the panels, the
// clock and the audio volume.
class LevelRules : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        skytest::EngineOptions o;
        o.platform = PlatformKind::Desktop;  // the phone-only ad calls stay out of the way
        start(o);
        make("Ads").add<AdsLoader>();
        velo_ = &make("Velo").add<Canvas>();
        velo_->object().setTag("veloCanvas");
        // The resting order: the back key cases compare against -2, and only the pause case ends
        // at 0.
        velo_->sortingOrder = -2;
        auto& status = make("Status");
        status.setTag("checkPointStatus");
        make("Text", &status).add<Text>();
        make("Jet").setTag("jetControl");
        make("Control").setTag("control");
        auto& g = make("GameManager");
        g.setTag("gameManager");
        gm_ = &g.add<GameManager>();
        // The list holds addresses of the manager's own fields, so writing through p fills each
        // with a new hidden panel. The running number keeps the names distinct, Panel0 to Panel7.
        for (auto* p :
             {&gm_->exitpanel, &gm_->levelPausePanel, &gm_->levelFailPanel, &gm_->LevelCompletePanel,
              &gm_->loading, &gm_->freeMode, &gm_->careerMode, &gm_->tutorialMode}) {
            auto& o = make("Panel" + std::to_string(panels_++));
            o.setActive(false);
            *p = &o;
        }
        // The first frame runs only after the tagged objects and the panel fields are in place, so
        // whatever the components do at their start finds a complete scene.
        frames(1);
    }

    // Builds an object whose first child carries the Text. The tests read labels as
    // child(0)->get<Text>(), so nothing may be added under the object ahead of that child.
    Object& labelled(const std::string& name) {
        auto& o = make(name);
        make(name + "Text", &o).add<Text>();
        return o;
    }
    // Queued input takes effect when a frame is run, so the press and its frame belong together.
    void back() {
        engine().input().queueBack();
        frames(1);
    }
    float timeScale() { return engine().clock().timeScale(); }
    float volume() { return engine().audio().masterVolume(); }
    // Only the other object is filled in; the rest of the contact keeps its defaults. This lets
    // tests call trigger and collision handlers without moving bodies through the physics.
    Contact touching(Object& other) {
        Contact c;
        c.other = &other;
        return c;
    }
    // A career bike that pays 25 a stunt, with its sound, message and cash label, and the
    // player holding `cash`.
    StuntsCount& stuntBike(int cash) {
        auto& s = make("Bike").add<StuntsCount>();
        s.rewardOnStuntComplete = 25;
        s.soundMasterAudioSource = &make("Sound");
        s.soundMasterAudioSource->add<AudioSource>();
        s.stuntCrossedMeassage = &labelled("Message");
        s.scoreCountText = &labelled("Cash");
        engine().prefs().write("TotalEarning", cash);
        engine().prefs().write("SelectedMode", 2);
        return s;
    }

    // Both pointers are set in SetUp and refer to components that live on objects in the scene.
    GameManager* gm_ = nullptr;
    Canvas* velo_ = nullptr;
    int panels_ = 0;
};

// Each row brings the manager into one dialog state, presses back once and checks flags, panels,
// time scale, volume and canvas order together. In the rows marked "nothing" the expected numbers
// are those the state itself had set, such as time scale 0.5 and volume 0 after LevelComplete, so
// the press must leave them alone.
TEST_F(LevelRules, BackKeyActsByDialogState) {
    struct Case {
        const char* name;
        std::function<void(GameManager&)> before;
        bool exitOpen, pauseOpen;
        float timeScale, volume;
        int veloOrder;
    };
    const Case cases[] = {
        {"playing opens the exit dialog", [](GameManager&) {}, true, false, 0, 0, -2},
        {"exit dialog closes", [](GameManager& g) { g.OnExit(); }, false, false, 1, 1, -2},
        // the pause dialog closes but the overlay stays in front, as the pause left it
        {"pause dialog closes", [](GameManager& g) { g.Pause(); }, false, false, 1, 1, 0},
        {"level failed: nothing", [](GameManager& g) { g.levelFailed(); }, false, false, 0, 0, -2},
        {"level complete: nothing", [](GameManager& g) { g.LevelComplete(); }, false, false, 0.5f, 0, -2},
        {"a mode's panel: nothing",
         [this](GameManager& g) {
             g.isAnyOtherDialouge = true;
             engine().clock().setTimeScale(0.45f);
         },
         false, false, 0.45f, 1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one manager, so flags, panels, clock, volume and canvas order go back to
        // the playing state first. Without this the pause row's order of 0, for example, would
        // carry over into the next row.
        gm_->isExit = gm_->isPause = gm_->isAnyOtherDialouge = false;
        gm_->exitpanel->setActive(false);
        gm_->levelPausePanel->setActive(false);
        engine().clock().setTimeScale(1);
        engine().audio().setMasterVolume(1);
        velo_->sortingOrder = -2;
        // Puts a tagged status object back if an earlier row has left none that the lookup can
        // find.
        engine().findWithTag("checkPointStatus") ? void() : make("Status2").setTag("checkPointStatus");
        c.before(*gm_);
        back();
        EXPECT_EQ(gm_->isExit, c.exitOpen);
        EXPECT_EQ(gm_->exitpanel->activeSelf(), c.exitOpen);
        EXPECT_EQ(gm_->isPause, c.pauseOpen);
        EXPECT_FALSE(gm_->levelPausePanel->activeSelf());
        EXPECT_FLOAT_EQ(timeScale(), c.timeScale);
        EXPECT_FLOAT_EQ(volume(), c.volume);
        EXPECT_EQ(velo_->sortingOrder, c.veloOrder);
    }
}

// The stored level count moves only when the level played is the one right after it, and stops at
// 15. With 2 completed, playing 3 gives 3 but playing 5 leaves 2; with 15 completed, playing 16
// leaves 15. The reward is paid in every row, replays included.
TEST_F(LevelRules, CareerCompletionUnlocksOnlyTheNewestLevelAndPaysAReward) {
    struct Case {
        int completed, played, after;
    };
    const Case cases[] = {{0, 1, 1},    {4, 1, 4},    {2, 3, 3},   {2, 5, 2},
                          {14, 15, 15}, {15, 15, 15}, {15, 16, 15}};
    auto& careerObj = make("Career");
    auto& career = careerObj.add<CareerMode>();
    career.checkpointsStatus = &labelled("Counter");
    career.levelCompleteEarningTxt = &make("Reward").add<Text>();
    career.arrow = &make("AirArrow").add<myLookAt>().object();
    std::vector<Object*> rings;
    // Sixteen levels, one more than the count can reach, so that the last row has a ring to
    // collect. Each holds a single ring, so one incrementTarget call completes the level.
    for (int k = 0; k < 16; ++k) {
        auto& box = make("Level" + std::to_string(k + 1));
        rings.push_back(&make("Ring0", &box));
        career.levels.push_back(&box);
        career.totalCheckpointsIn.push_back(1);
    }
    uint64_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("completed " + std::to_string(c.completed) + ", played " + std::to_string(c.played));
        // A different but fixed seed for each row varies the reward draw while keeping a failure
        // repeatable.
        engine().random().reseed(seed++);
        engine().prefs().write("careerModeLevelsCompleted", c.completed);
        engine().prefs().write("selectedLevelNumber", c.played);
        engine().prefs().write("TotalEarning", 1000);
        engine().prefs().write("PartAttached", 0);
        engine().findWithTag("jetControl") ? void() : make("Jet").setTag("jetControl");
        engine().findWithTag("checkPointStatus") ? void() : make("Status").setTag("checkPointStatus");
        gm_->LevelCompletePanel->setActive(false);
        career.currentLevel = c.played;
        // The collected count is static and outlives a row; it must start at 0 for the counter to
        // read "1/1" after one ring.
        CareerMode::totalCheckPointsCollected = 0;
        // Levels count from 1 and the vector from 0: level 16 uses rings[15].
        rings[size_t(c.played - 1)]->setActive(true);
        career.incrementTarget();
        EXPECT_EQ(engine().prefs().read("careerModeLevelsCompleted"), c.after);
        // The reward lies in 300 to 399. The same drawn value must appear in the balance and in
        // the label, so it may be drawn only once per completion.
        EXPECT_GE(career.ran, 300);
        EXPECT_LT(career.ran, 400);
        EXPECT_EQ(engine().prefs().read("TotalEarning"), 1000 + career.ran);
        EXPECT_EQ(career.levelCompleteEarningTxt->text, std::to_string(career.ran) + " $");
        EXPECT_EQ(career.checkpointsStatus->child(0)->get<Text>()->text, "1/1");
        EXPECT_TRUE(gm_->LevelCompletePanel->activeSelf());
        EXPECT_FLOAT_EQ(timeScale(), 0.5f);
        EXPECT_FALSE(rings[size_t(c.played - 1)]->activeSelf());
    }
}

// Three full rounds for a loop of one ring and of four. With four rings, pass 3 shows ring 3 and
// the next index is (3 + 1) % 4 = 0, so the first ring comes back.
TEST_F(LevelRules, FreeLoopWrapsToTheFirstRing) {
    for (int n : {1, 4}) {
        SCOPED_TRACE(std::to_string(n) + " rings");
        auto& o = make("Free" + std::to_string(n));
        auto& free = o.add<FreeMode>();
        free.arrow = &make("Arrow").add<myLookAt>().object();
        std::vector<Object*> rings;
        for (int k = 0; k < n; ++k) {
            auto& r = make("Ring" + std::to_string(k));
            // Only the first ring starts visible, matching the count's start at 0.
            r.setActive(k == 0);
            rings.push_back(&r);
            free.tutorialAirCheckpoints.push_back(&r);
        }
        engine().prefs().write("TotalEarning", 70);
        for (int pass = 0; pass < 3 * n; ++pass) {
            int shown = pass % n, next = (pass + 1) % n;
            ASSERT_TRUE(rings[size_t(shown)]->activeSelf());
            free.incrementTarget();
            EXPECT_EQ(free.TutorialCheckpointsCount, next);
            EXPECT_TRUE(rings[size_t(next)]->activeSelf());
            // With a single ring the next one is the same ring, which has to stay visible, so the
            // hidden check applies to longer loops only.
            if (n > 1) {
                EXPECT_FALSE(rings[size_t(shown)]->activeSelf());
            }
            EXPECT_EQ(free.arrow->get<myLookAt>()->target.get(), rings[size_t(next)]);
        }
        EXPECT_EQ(engine().prefs().read("TotalEarning"), 70);  // rings pay nothing
    }
}

// Entering and then leaving the ring counts one pass and starts the flash; an exit with no new
// entry before it does neither.
TEST_F(LevelRules, LeavingARingFlashesTheWindowsEdgesOnce) {
    engine().prefs().write("SelectedMode", 1);
    auto& o = make("Free");
    o.setTag("freeMode");
    auto& free = o.add<FreeMode>();
    free.arrow = &make("Arrow").add<myLookAt>().object();
    auto& ring = make("Ring0");
    free.tutorialAirCheckpoints.push_back(&ring);
    auto& collect = ring.add<CheckPointCollect>();
    auto& player = make("Jet");
    player.setTag("Player");
    const ScreenFlash& flash = engine().render().flash;
    // No frame runs between this reading and the two trigger calls, so the flash starts at this
    // very time. Its strength is a function of the time passed in, which lets the checks below
    // look 0.2 s and 1 s ahead without running the clock.
    double now = engine().clock().unscaledTime();
    EXPECT_EQ(flash.strength(now), 0);
    collect.onTriggerEnter(touching(player));
    collect.onTriggerExit(touching(player));
    EXPECT_EQ(free.TutorialCheckpointsCount, 0);  // one ring: the loop comes round to it
    EXPECT_GT(flash.strength(now), 0.9f);
    EXPECT_GT(flash.strength(now + 0.2), 0);
    EXPECT_EQ(flash.strength(now + 1), 0);  // a moment, not a tint that stays
    // Leaving again without a new pass counts nothing and starts no second flash.
    frames(60);
    collect.onTriggerExit(touching(player));
    // Reads the clock afresh: a second flash would start at the present time, not at the earlier
    // reading.
    EXPECT_EQ(flash.strength(engine().clock().unscaledTime()), 0);
}

// Forty fixed seeds must between them reach all four spawn points, first and last included, which
// catches a random range that is one too short.
TEST_F(LevelRules, FreeSpawnCanPickEverySpawnPoint) {
    auto& free = make("Free").add<FreeMode>();
    auto& bike = make("Bike");
    free.vehicles = {&bike};
    free.index = 0;
    std::vector<Object*> spawns;
    for (int k = 0; k < 4; ++k) {
        auto& s = make("Spawn" + std::to_string(k));
        s.transform().localPosition = {float(k * 100), 0, 0};
        spawns.push_back(&s);
        free.randomPlayerSpawnPositions.push_back(&s);
    }
    std::set<int> reached;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine().random().reseed(seed);
        free.spawnPlayerVehicle();
        // The points stand 100 apart on x, so the position gives the index back; adding 0.5 before
        // the cut rounds to nearest, as 200 / 100 + 0.5 = 2.5 becomes 2.
        reached.insert(int(bike.transform().position().x / 100 + 0.5f));
    }
    EXPECT_EQ(reached, (std::set<int>{0, 1, 2, 3}));
}

// The penalty of 50 can be paid with exactly 50 in hand. With 49 the level fails and the balance
// still drops to 0, never below it.
TEST_F(LevelRules, CrashChargesThePenaltyOrFailsWhenCashRunsShort) {
    struct Case {
        const char* name;
        int cash, mode;
        int cashAfter;
        bool failed, popup;
    };
    const Case cases[] = {
        {"cash equal to the penalty goes to 0, level goes on", 50, 2, 0, false, true},
        {"one below the penalty fails", 49, 2, 0, true, false},
        {"plenty of cash", 200, 1, 150, false, true},
        {"tutorial crashes are free", 10, 0, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& bike = make(std::string("Bike") + c.name);
        // A new component for each row: no time passes between rows, so one that had just charged
        // would let the next crash go free.
        auto& d = bike.add<DeductionCount>();
        d.amount = 50;
        d.earningImage = &labelled("Cash");
        d.deductionImage = &labelled("Popup");
        d.deductionImage->setActive(false);
        gm_->levelFailPanel->setActive(false);
        engine().prefs().write("TotalEarning", c.cash);
        engine().prefs().write("SelectedMode", c.mode);
        auto& car = make("Car");
        car.setTag("TrafficCar");
        d.onCollisionEnter(touching(car));
        EXPECT_EQ(engine().prefs().read("TotalEarning"), c.cashAfter);
        EXPECT_EQ(gm_->levelFailPanel->activeSelf(), c.failed);
        EXPECT_EQ(d.deductionImage->activeSelf(), c.popup);
        if (c.popup) {
            EXPECT_EQ(d.deductionImage->child(0)->get<Text>()->text, "50$");
        }
        if (c.mode != 0) {
            EXPECT_EQ(d.earningImage->child(0)->get<Text>()->text, "$ " + std::to_string(c.cashAfter));
        }
        // A failed level leaves time stopped, so the scale is restored for the next row.
        engine().clock().setTimeScale(1);
    }
}

// The free window runs from the last charged crash. The hit 1.5 s after it costs nothing and does
// not extend it: the last hit comes 0.7 s after the free one but 2.2 s after the charged one, and
// is charged.
TEST_F(LevelRules, SecondCrashWithinTwoSecondsIsFreeAndTheFloorNeverCharges) {
    auto& bike = make("Bike");
    auto& d = bike.add<DeductionCount>();
    d.amount = 50;
    d.earningImage = &labelled("Cash");
    d.deductionImage = &labelled("Popup");
    engine().prefs().write("TotalEarning", 300);
    engine().prefs().write("SelectedMode", 2);
    auto& wall = make("Wall");  // untagged scenery
    auto& road = make("Road");
    road.setTag("floor");
    d.onCollisionEnter(touching(road));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 300);
    // Longer than the two-second window, so the floor contact cannot be what decides whether the
    // first wall hit is charged.
    seconds(2.1);
    d.onCollisionEnter(touching(wall));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 250);
    seconds(1.5);
    d.onCollisionEnter(touching(wall));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 250);
    seconds(0.7);
    d.onCollisionEnter(touching(wall));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 200);
}

// The balance traces the rules: 100 + 25 for the first ramp, nothing for the second ramp 1 s after
// leaving the first, + 2 for a coin in that same cooldown, then + 25 once it is over, giving 152.
TEST_F(LevelRules, StuntPaysOncePerCooldownWhileCoinsAlwaysPay) {
    auto& s = stuntBike(100);
    auto ramp = [&](const char* name) -> Object& {
        auto& r = make(name);
        r.setTag("Stunt");
        make("Marker", &r);
        return r;
    };
    auto coin = [&]() -> Object& {
        auto& holder = make("CoinHolder");
        // The coin must be made before the effect: the check after the pickup finds the effect as
        // the holder's child(1). The coin itself is returned, since it carries the tag and is what
        // the bike touches.
        auto& c = make("Coin", &holder);
        c.setTag("coin");
        make("Effect", &holder).setActive(false);
        return c;
    };
    Object& first = ramp("Ramp1");
    Object& second = ramp("Ramp2");
    s.onTriggerEnter(touching(first));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 125);
    EXPECT_TRUE(s.stuntCrossedMeassage->activeSelf());
    s.onTriggerExit(touching(first));
    seconds(1);
    s.onTriggerEnter(touching(second));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 125);
    Object& c = coin();
    s.onTriggerEnter(touching(c));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 127);
    EXPECT_FALSE(c.activeSelf());
    EXPECT_TRUE(c.parent()->child(1)->activeSelf());
    EXPECT_EQ(s.scoreCountText->child(0)->get<Text>()->text, "$ 127");
    seconds(2.6);  // 3.5 s after the exit: the cooldown is over
    EXPECT_FALSE(s.stuntCrossedMeassage->activeSelf());
    // The same ramp that was refused before now pays, so a refused entry does not use a ramp up.
    s.onTriggerEnter(touching(second));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), 152);
}

// Ten below the largest int, a reward of 25 would overflow by 15; the balance must stop at
// INT32_MAX instead of turning negative. The ramp here has no marker child, and the stunt is paid
// all the same.
TEST_F(LevelRules, CashNeverWrapsPastTheTop) {
    auto& s = stuntBike(INT32_MAX - 10);
    auto& r = make("Ramp");
    r.setTag("Stunt");
    s.onTriggerEnter(touching(r));
    EXPECT_EQ(engine().prefs().read("TotalEarning"), INT32_MAX);
}

}  // namespace
