/*
 * Hands contact events to aircraft made from templates and checks what follows: the explosion, the
 * removal of the aircraft, the hidden panels and the slowed clock. The Blasts fixture adds the
 * tagged objects to the rig. A test sets its prefs, creates an aircraft, then calls touch, which
 * passes the event to the physics world without anything having to move or overlap. Removal waits
 * for the end of the frame, so what concerns the aircraft itself is checked before the next frame
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "game/takeoff/Blasting.h"
#include "game/takeoff/Ignore.h"
#include "game/takeoff/TakeOffRig.h"
#include "kit/cameras/AutoFollowCamera.h"

using namespace sky;

namespace {

class Blasts : public skytest::TakeOffRig {
  public:
    // The base build comes first, as the panels and the rig are used right after it. The rig is
    // switched on last, when the tagged objects are all in place.
    void build() override {
        TakeOffRig::build();
        for (Object* panel : {jetControl, propellerControl, heliControl}) panel->setActive(true);
        jetControl->setTag("jetControl");
        propellerControl->setTag("propellerControl");
        heliControl->setTag("heliControl");
        status = &make("CheckPointStatus");
        status->setTag("checkPointStatus");
        velo = &make("VeloCanvas");
        velo->setTag("veloCanvas");
        // Starts away from 0, so the later check for 0 shows that the blast changed it.
        velo->add<Canvas>().sortingOrder = -2;
        rig->setActive(true);
    }
    // Runs a frame before returning, so a test sets its prefs before it calls this.
    Object& aircraft(const std::string& templ) {
        Object* a = engine().instantiate(templ);
        a->transform().setPosition({0, 40, 0});
        frames(1);
        return *a;
    }
    Object& thing(const std::string& tag, bool trigger = false) {
        auto& o = make("Thing" + std::to_string(++things_));
        o.setTag(tag);
        auto& c = o.add<BoxCollider>();
        c.isTrigger = trigger;
        return o;
    }
    // Both objects need a BoxCollider of their own. The kind is not worked out from isTrigger, so
    // a caller touching a trigger passes TriggerEnter itself.
    void touch(Object& a, Object& b, ContactEvent kind = ContactEvent::CollisionEnter) {
        engine().physics().deliver(kind, a.require<BoxCollider>(), b.require<BoxCollider>());
    }
    // Counts instead of using findRoot, which could not tell one explosion from two.
    size_t explosions() {
        size_t n = 0;
        for (auto& r : scene().roots())
            if (r->name() == "Explosion") ++n;
        return n;
    }
    Object* status = nullptr;
    Object* velo = nullptr;
    int things_ = 0;
};

// Which contacts blast which aircraft, and what the blast hides.
TEST_F(Blasts, ContactsBlastByAircraftAndTag) {
    struct Row {
        int part;
        std::string templ;
        std::string tag;
        int mode;
        bool blasts;
        std::string panel;  // hidden by the blast ("" none)
        bool statusHidden;
    };
    // In these rows a blast hides the status in modes 0 and 2 and leaves it in mode 1: the floor
    // hides it for the jet in mode 2 but not for the propeller plane in mode 1. The floor does not
    // blast the helicopter, and a coin or the Player does not blast the jet.
    const std::vector<Row> rows = {
        {0, "JetPlane", "floor", 2, true, "JetControl", true},
        {0, "JetPlane", "Untagged", 1, true, "JetControl", false},
        {1, "PropellerPlane", "TrafficCar", 0, true, "PropellerControl", true},
        {1, "PropellerPlane", "floor", 1, true, "PropellerControl", false},
        {2, "Helicopter", "floor", 2, false, "", false},
        {2, "Helicopter", "TrafficCar", 2, true, "HeliControl", true},
        {2, "Helicopter", "Untagged", 1, true, "HeliControl", false},
        {0, "JetPlane", "coin", 2, false, "", false},
        {0, "JetPlane", "Player", 2, false, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.templ + " into " + row.tag);
        rebuild();
        setPref("PartAttached", row.part);
        setPref("SelectedMode", row.mode);
        Object& a = aircraft(row.templ);
        // The reference a is no good once the aircraft is removed; the handle then reads null. The
        // position is copied now for the same reason.
        Handle<Object> alive(&a);
        Vec3 where = a.transform().position();
        touch(a, thing(row.tag));
        EXPECT_EQ(explosions(), row.blasts ? 1u : 0u);
        EXPECT_EQ(hasLog(row.part == 2 ? "Heli Balst" : "BLast"), row.blasts);
        if (row.part == 2 && row.blasts) {
            EXPECT_TRUE(a.child(0)->activeSelf()) << "the fire shows";
        }
        // With an empty panel no name matches, so all three must still be active.
        for (Object* p : {jetControl, propellerControl, heliControl})
            EXPECT_EQ(p->activeSelf(), p->name() != row.panel) << p->name();
        EXPECT_EQ(status->activeSelf(), !row.statusHidden);
        frames(1);
        EXPECT_EQ(alive.get() == nullptr, row.blasts) << "removed at the end of the frame";
        if (row.blasts) {
            EXPECT_EQ(scene().findRoot("Explosion")->transform().position(), where);
        }
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

TEST_F(Blasts, WaterBlastsEveryAircraftWithoutHidingPanels) {
    struct Row {
        int part;
        std::string templ;
        bool cameraCleared;
    };
    // The first and last rows use the same template and differ only in the part, 0 or 5. Both
    // explode, but the camera loses its target only for part 0, so that step goes by the pref and
    // not by the aircraft.
    for (const Row& row : {Row{0, "JetPlane", true}, Row{1, "PropellerPlane", false},
                           Row{2, "Helicopter", false}, Row{5, "JetPlane", false}}) {
        SCOPED_TRACE(row.templ + " part " + std::to_string(row.part));
        rebuild();
        setPref("PartAttached", row.part);
        Object& a = aircraft(row.templ);
        auto& follow = rig->require<kit::AutoFollowCamera>();
        follow.SetTarget(&a);
        touch(a, thing("water", true), ContactEvent::TriggerEnter);
        EXPECT_EQ(explosions(), 1u);
        // No frame has run since the touch, so a null target here comes from the blast and not
        // from the aircraft's removal.
        EXPECT_EQ(follow.target.get() == nullptr, row.cameraCleared);
        for (Object* p : {jetControl, propellerControl, heliControl, status}) EXPECT_TRUE(p->activeSelf());
        EXPECT_FALSE(hasLog("BLast"));
    }
}

TEST_F(Blasts, OnlyTheFirstContactBlasts) {
    setPref("PartAttached", 0);
    Object& a = aircraft("JetPlane");
    // All three contacts arrive within one frame, while the aircraft still exists, so its removal
    // is not what stops the second and third.
    touch(a, thing("floor"));
    touch(a, thing("TrafficCar"));
    touch(a, thing("water", true), ContactEvent::TriggerEnter);
    EXPECT_EQ(explosions(), 1u);
    EXPECT_EQ(log_.count("BLast"), 1u);
}

TEST_F(Blasts, DamagedPartMakesNoContactBlastAndSaysSoOnce) {
    setPref("PartAttached", 12);
    Object& a = aircraft("JetPlane");
    touch(a, thing("floor"));
    touch(a, thing("Untagged"));
    frames(1);
    EXPECT_EQ(explosions(), 0u);
    // Two contacts, one log line: the message must not repeat with each touch.
    EXPECT_EQ(log_.count("which names no part"), 1u);
    EXPECT_FALSE(a.require<Blasting>().isCollision);
}

TEST_F(Blasts, ExplosionSlowsTimeAndStaysUntilItsRoutineEnds) {
    setPref("PartAttached", 0);
    Object& a = aircraft("JetPlane");
    touch(a, thing("floor"));
    EXPECT_EQ(velo->require<Canvas>().sortingOrder, 0);
    // The slowdown is delayed: the time scale is still 1 at 0.2 s after the contact and is 0.2 by
    // 0.3 s. It holds at 3.8 s, and the routine has reached its failure step by 4.5 s.
    seconds(0.2);
    EXPECT_EQ(engine().clock().timeScale(), 1.0f);
    seconds(0.1);
    EXPECT_FLOAT_EQ(engine().clock().timeScale(), 0.2f);
    seconds(3.5);
    EXPECT_NE(scene().findRoot("Explosion"), nullptr);
    EXPECT_FLOAT_EQ(engine().clock().timeScale(), 0.2f);
    // No level controller in this scene: the failure step is where the routine ends.
    seconds(0.7);
    EXPECT_TRUE(hasLog("no active object with tag 'gameManager'"));
    EXPECT_NE(scene().findRoot("Explosion"), nullptr) << "nothing removes the explosion";
}

TEST_F(Blasts, IgnoreSwitchesAStuntTriggerOffForTwoGameSeconds) {
    auto& guard = make("Guard");
    guard.add<BoxCollider>().isTrigger = true;
    guard.add<Ignore>();
    Object& stunt = thing("Stunt", true);
    Object& other = thing("coin", true);
    // Gives the new components a frame before the contacts arrive.
    frames(1);
    touch(guard, stunt, ContactEvent::TriggerEnter);
    touch(guard, other, ContactEvent::TriggerEnter);
    auto& c = stunt.require<BoxCollider>();
    EXPECT_FALSE(c.enabled());
    EXPECT_TRUE(other.require<BoxCollider>().enabled());
    // The waits add up to game time around the 2 s mark: 1.0 s, then 3 s at scale 0 that count for
    // nothing, then 0.95 s make 1.95 s, still off. Another 0.1 s makes 2.05 s, and the collider is
    // back on.
    seconds(1.0);
    engine().clock().setTimeScale(0);
    seconds(3);
    EXPECT_FALSE(c.enabled()) << "a pause holds the 2 s";
    engine().clock().setTimeScale(1);
    seconds(0.95);
    EXPECT_FALSE(c.enabled());
    seconds(0.1);
    EXPECT_TRUE(c.enabled());
}

}  // namespace
