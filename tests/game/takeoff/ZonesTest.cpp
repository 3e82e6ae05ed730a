/*
 * Plays take-offs from the two bases and checks what an entry starts, when each stage comes and
 * which transformation gets the bike. arm() writes the fitted part and shows a base, enter() and
 * exit() hand trigger contacts straight to the physics world, and until() runs frames up to a log
 * line or state whose time is then compared. The airplane base starts its cut scene on entry; the
 * helicopter base waits for startCutScene(). Both end by enabling a transformation on the bike,
 * about 0.8 s after the cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/PathAnimation.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/takeoff/HelicopterTakeOff.h"
#include "game/takeoff/TakeOff.h"
#include "game/takeoff/TakeOffRig.h"
#include "kit/cameras/CarCamera.h"
#include "kit/vehicles/CarVehicle.h"

using namespace sky;

namespace {

// Everything is public because the row lambdas reach it through a Zones&, which protected access
// would refuse from a test's own class.
class Zones : public skytest::TakeOffRig {
  public:
    void build() override {
        TakeOffRig::build();
        arrow = &make("GroundArrow");
        arrow->setTag("arrow");

        airBase = &make("AirplaneBase");
        airBase->setActive(false);
        airBase->add<BoxCollider>().isTrigger = true;
        rotating = &make("RotatingObject", airBase);
        rotating->add<kit::CarVehicle>();
        rotating->setActive(false);
        auto& path = airBase->add<PathAnimation>();
        path.target = rotating;
        path.times = {0, 4};
        path.positions = {{4, 1.8f, 0}, {-4, 1.8f, 0}};
        path.setEnabled(false);
        bikeSpawn = &make("BikeSpawn", airBase);
        bikeSpawn->transform().localPosition = {3, 0.65f, 7};
        // The bike starts unturned, so without this quarter turn the rotation check at the cut
        // would pass even if nothing had turned the bike.
        bikeSpawn->transform().setLocalEuler({0, 90, 0});
        jetButton = &make("JetPlaneButton", airBase);
        aircraftButton = &make("AirCraftButton", airBase);
        heliButton = &make("HelicopterPropellerButton", airBase);
        for (Object* b : {jetButton, aircraftButton, heliButton}) b->setActive(false);
        zone = &airBase->add<TakeOff>();
        zone->RotatingObject = rotating;
        zone->driveConttrolsButtons = controls;
        zone->Blackscreen = blackscreen;
        zone->spawnPostion = bikeSpawn;
        zone->jetPlaneButton = jetButton;
        zone->airCraftButton = aircraftButton;
        zone->HelicopterPropellerButton = heliButton;
        zone->_bikeCam = bikeCamera;
        zone->driveCam = takeOffCamera;
        // The rig leaves this camera on; with it off here, finding it active at the cut shows that
        // the zone switched to it.
        takeOffCamera->setActive(false);

        heliBase = &make("HelicopterBase");
        heliBase->setActive(false);
        heliBase->add<BoxCollider>().isTrigger = true;
        heliSpawn = &make("BikeSpawn", heliBase);
        heliSpawn->transform().localPosition = {-5, 0.65f, 2};
        hJet = &make("JetPlaneButton", heliBase);
        hAircraft = &make("AirCraftButton", heliBase);
        hHeli = &make("HelicopterPropellerButton", heliBase);
        hHeli->setActive(false);
        heliZone = &heliBase->add<HelicopterTakeOff>();
        heliZone->driveConttrolsButtons = controls;
        heliZone->Blackscreen = blackscreen;
        heliZone->spawnPostion = heliSpawn;
        heliZone->jetPlaneButton = hJet;
        heliZone->airCraftButton = hAircraft;
        heliZone->HelicopterPropellerButton = hHeli;
        frames(1);
    }
    // Arms a zone with the part fitted now, as the mode does when it shows the base.
    void arm(Object& base, int part) {
        setPref("PartAttached", part);
        // Hiding first makes each call a new activation even if the base was already shown, and
        // the part is in the store by then.
        base.setActive(false);
        base.setActive(true);
        frames(1);
    }
    // No movement is needed, and tests check results right after this call without running a
    // frame. Both objects must carry a BoxCollider themselves, so pass the collider object and not
    // the bike.
    void enter(Object& base, Object& who) {
        engine().physics().deliver(ContactEvent::TriggerEnter, base.require<BoxCollider>(),
                                   who.require<BoxCollider>());
    }
    void exit(Object& base, Object& who) {
        engine().physics().deliver(ContactEvent::TriggerExit, base.require<BoxCollider>(),
                                   who.require<BoxCollider>());
    }
    Object* second() {
        auto& other = make("OtherBike");
        other.add<RigidBody>().useGravity = false;
        auto& b = make("Body", &other);
        auto& c = make("Collider", &b);
        c.setTag("Player");
        c.add<BoxCollider>();
        frames(1);
        return &c;
    }

    // Set by build() and again by each rebuild(), so a copy taken before a rebuild() points into
    // the old scene.
    Object *arrow, *airBase, *rotating, *bikeSpawn, *jetButton, *aircraftButton, *heliButton;
    Object *heliBase, *heliSpawn, *hJet, *hAircraft, *hHeli;
    TakeOff* zone = nullptr;
    HelicopterTakeOff* heliZone = nullptr;
};

TEST_F(Zones, AirplaneBaseRunsTheCutSceneAndHandsTheBikeOver) {
    struct Row {
        int part;
        std::string log;
        // A function and not a pointer, since rebuild() replaces the transformations after the
        // rows are made.
        std::function<Component*(Zones&)> handedTo;
    };
    std::vector<Row> rows = {
        {0, "JetPlane Button On", [](Zones& z) { return (Component*)z.jet; }},
        {1, "Aircraft Button On", [](Zones& z) { return (Component*)z.propeller; }},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.part);
        rebuild();
        // Has to follow rebuild(), which puts the mode back to 9. In mode 2 the entry hides the
        // arrow; in mode 1 it does not.
        setPref("SelectedMode", 2);
        arm(*airBase, row.part);
        double t0 = now();
        enter(*airBase, *playerCollider);
        EXPECT_TRUE(blackscreen->activeSelf()) << "the fade to black starts in the entry's frame";
        EXPECT_TRUE(hasLog("Fade Animation Before TakeOff   ----- FadeIn"));
        EXPECT_TRUE(hasLog(row.log));
        EXPECT_TRUE(hasLog("Active Car:---->>>> Collider"));
        EXPECT_FALSE(arrow->activeSelf());
        EXPECT_FALSE(jetButton->activeSelf() || aircraftButton->activeSelf())
            << "no take-off button is shown";

        until([&] { return hasLog("Fade Animation Before TakeOff   ----- FadeOut"); });
        // 0.02 leaves room for one frame of 1/60 s, about 0.017, but not for two.
        EXPECT_NEAR(now() - t0, 2.0, 0.02);
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(controls->activeSelf());
        EXPECT_EQ(bike->transform().position(), bikeSpawn->transform().position());
        EXPECT_EQ(bike->transform().rotation(), bikeSpawn->transform().rotation());
        EXPECT_FALSE(bikeCamera->activeSelf());
        EXPECT_TRUE(takeOffCamera->activeSelf());
        EXPECT_EQ(takeOffCamera->require<kit::CarCamera>().target.get(), rotating);
        EXPECT_TRUE(rotating->activeSelf());
        EXPECT_TRUE(airBase->require<PathAnimation>().enabled());

        Component* handed = row.handedTo(*this);
        until([&] { return handed->enabled(); });
        EXPECT_NEAR(now() - t0, 2.8, 0.02);
        EXPECT_TRUE(hasLog("StartPartsAssigning---->>> Car : Bike"));
        EXPECT_FALSE(airBase->require<BoxCollider>().enabled());
        EXPECT_FALSE(blackscreen->activeSelf());
        EXPECT_TRUE(body->isKinematic) << "the zone leaves the bike frozen";
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

TEST_F(Zones, FreeModeLeavesTheArrowAlone) {
    setPref("SelectedMode", 1);
    arm(*airBase, 0);
    enter(*airBase, *playerCollider);
    // Shows that the entry did start a take-off, so the arrow stays up because of the mode and not
    // for want of an entry.
    EXPECT_TRUE(zone->takeOffStarted());
    EXPECT_TRUE(arrow->activeSelf());
}

TEST_F(Zones, OneTakeOffPerArming) {
    struct Row {
        std::string how;
        std::function<void(Zones&)> play;
    };
    std::vector<Row> rows = {
        {"the same bike back in",
         [](Zones& z) {
             z.enter(*z.airBase, *z.playerCollider);
             // About 0.17 s, well before the cut at 2 s, so the second entry meets a take-off
             // under way.
             z.frames(10);
             z.exit(*z.airBase, *z.playerCollider);
             z.enter(*z.airBase, *z.playerCollider);
         }},
        {"two riders in one step",
         [](Zones& z) {
             // Made first because second() runs a frame; the two entries then fall in the same
             // one.
             Object* other = z.second();
             z.enter(*z.airBase, *z.playerCollider);
             z.enter(*z.airBase, *other);
         }},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.how);
        rebuild();
        setPref("SelectedMode", 1);
        arm(*airBase, 0);
        row.play(*this);
        // Longer than the 2.8 s to a hand-over, so a second take-off begun 10 frames in, due near
        // 2.97 s, would be counted too.
        seconds(4);
        EXPECT_EQ(log_.count("Fade Animation Before TakeOff   ----- FadeIn"), 1u);
        EXPECT_EQ(log_.count("StartPartsAssigning---->>> Car"), 1u);
        EXPECT_TRUE(jet->enabled());
    }
}

TEST_F(Zones, HelicopterBaseWaitsForItsButton) {
    setPref("SelectedMode", 2);
    arm(*heliBase, 2);
    enter(*heliBase, *playerCollider);
    EXPECT_TRUE(hHeli->activeSelf());
    EXPECT_FALSE(hJet->activeSelf());
    EXPECT_FALSE(hAircraft->activeSelf());
    EXPECT_EQ(heliZone->activeCar.get(), bike) << "the object carrying the collider's body";
    exit(*heliBase, *playerCollider);
    EXPECT_FALSE(hHeli->activeSelf());
    EXPECT_EQ(heliZone->activeCar.get(), nullptr);

    // The exit above cleared activeCar, so the bike has to come back in before the cut scene.
    enter(*heliBase, *playerCollider);
    // The rig's body starts kinematic; it is released here so that the freeze by startCutScene()
    // can be seen.
    body->isKinematic = false;
    double t0 = now();
    heliZone->startCutScene();
    EXPECT_TRUE(hasLog("Start hELICOPTER Cutscene"));
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(hHeli->activeSelf());
    EXPECT_TRUE(arrow->activeSelf()) << "the helicopter base never touches the arrow";
    enter(*heliBase, *playerCollider);
    EXPECT_FALSE(hHeli->activeSelf()) << "no second button once the take-off is under way";
    // A second press during the take-off; the FadeIn count of 1 below shows that it starts
    // nothing.
    heliZone->startCutScene();

    until([&] { return hasLog("FadeAnimationBeforetakeOff   ----- FadeOut"); });
    EXPECT_NEAR(now() - t0, 1.4, 0.02);
    EXPECT_FALSE(body->isKinematic) << "released at the cut";
    EXPECT_EQ(bike->transform().position(), heliSpawn->transform().position());
    until([&] { return heli->enabled(); });
    EXPECT_NEAR(now() - t0, 2.2, 0.02);
    EXPECT_FALSE(heliBase->require<BoxCollider>().enabled());
    EXPECT_EQ(log_.count("FadeAnimationBeforetakeOff   ----- FadeIn"), 1u);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(Zones, PartsTheZoneDoesNotServeStartNothing) {
    struct Row {
        std::string where;
        int part;
    };
    for (const Row& row : {Row{"airplane base, rotor", 2}, Row{"airplane base, damaged", 7},
                           Row{"airplane base, negative", -3}, Row{"helicopter base, wings", 0},
                           Row{"helicopter base, damaged", 99}}) {
        SCOPED_TRACE(row.where);
        rebuild();
        // The row's text picks the base, so a new row for the helicopter base must begin with that
        // word.
        bool heliSide = row.where.rfind("helicopter", 0) == 0;
        Object& base = heliSide ? *heliBase : *airBase;
        arm(base, row.part);
        enter(base, *playerCollider);
        seconds(4);
        EXPECT_FALSE(blackscreen->activeSelf());
        EXPECT_FALSE(hHeli->activeSelf());
        EXPECT_FALSE(jet->enabled() || propeller->enabled() || heli->enabled());
        // Parts 0 to 2 exist, so 2 at the airplane base and 0 at the helicopter base start nothing
        // and log no such line; 7, -3 and 99 log one each.
        bool damaged = row.part < 0 || row.part > 2;
        EXPECT_EQ(log_.count("which names no part"), damaged ? 1u : 0u);
        EXPECT_EQ(errors(), std::vector<std::string>{});
        exit(base, *playerCollider);
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

}  // namespace
