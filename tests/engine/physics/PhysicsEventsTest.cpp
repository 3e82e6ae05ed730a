#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PhysicsProbe.h"
#include "engine/core/Reflection.h"

using namespace sky;
using skytest::BodyKind;
using Strings = std::vector<std::string>;

namespace {

class PhysicsEventsTest : public skytest::PhysicsFixture {};

// A ball travels along +x through a line of one-metre triggers three metres apart.
TEST_F(PhysicsEventsTest, BodyThroughALineOfTriggersEntersAndLeavesEachInOrder) {
    struct Case {
        const char* how;
        BodyKind kind;
        int triggers;
    } cases[] = {
        {"kinematic, moved by hand", BodyKind::Kinematic, 1},
        {"kinematic, moved by hand", BodyKind::Kinematic, 5},
        {"dynamic, by its velocity", BodyKind::Dynamic, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + ", " + std::to_string(c.triggers) + " trigger(s)");
        engine().resetScene();
        events.clear();
        Strings expected;
        for (int i = 0; i < c.triggers; ++i) {
            std::string name = "T" + std::to_string(i);
            box(name, {3.0f * (i + 1), 0, 0}, {1, 1, 1}, true);
            // The side created first hears first.
            expected.push_back(name + " enter Ball");
            expected.push_back("Ball enter " + name);
            expected.push_back(name + " exit Ball");
            expected.push_back("Ball exit " + name);
        }
        Object& b = ball("Ball", {0, 0, 0}, 0.25f, c.kind);
        auto& body = *b.get<RigidBody>();
        body.useGravity = false;
        float end = 3.0f * (c.triggers + 1);
        if (c.kind == BodyKind::Dynamic) body.velocity = {5, 0, 0};  // 0.1 m a step
        for (int i = 0; i < 1000 && b.transform().position().x < end; ++i) {
            if (c.kind == BodyKind::Kinematic) b.transform().localPosition.x += 0.1f;
            steps(1);
        }
        EXPECT_GE(b.transform().position().x, end);
        EXPECT_NEAR(b.transform().position().y, 0, 1e-4);
        EXPECT_EQ(events, expected);
        EXPECT_EQ(physics().pairCount(), 0u);
    }
}

TEST_F(PhysicsEventsTest, BodyRestingOnTheFloorCollidesOnce) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    Object& b = ball("Ball", {0, 2, 0}, 0.5f, BodyKind::Dynamic);
    seconds(3);
    EXPECT_EQ(events, (Strings{"Floor collide Ball", "Ball collide Floor"}));
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);  // the pose came back from the simulation
    EXPECT_NEAR(b.get<RigidBody>()->velocity.y, 0, 0.05f);
    Collider& floor = *scene().findPath("Floor")->get<Collider>();
    EXPECT_TRUE(physics().touching(*b.get<Collider>(), floor));
}

// A ball at rest on the floor falls asleep in Bullet; triggers that appear around it, or
// move onto or off it, are still noticed.
TEST_F(PhysicsEventsTest, RestingBodyHearsTriggersThatAppearOrMoveAroundIt) {
    for (std::string how : {"switched on", "created", "moved onto it"}) {
        SCOPED_TRACE(how);
        engine().resetScene();
        box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
        Object* zone = nullptr;
        if (how == "switched on") {
            zone = &box("Zone", {0, 0.5f, 0}, {3, 3, 3}, true);
            zone->get<Collider>()->setEnabled(false);
        }
        if (how == "moved onto it") zone = &box("Zone", {8, 0.5f, 0}, {3, 3, 3}, true);
        ball("Ball", {0, 0.5f, 0}, 0.5f, BodyKind::Dynamic);
        seconds(5);
        events.clear();
        if (how == "switched on") zone->get<Collider>()->setEnabled(true);
        if (how == "created") zone = &box("Zone", {0, 0.5f, 0}, {3, 3, 3}, true);
        if (how == "moved onto it") zone->transform().localPosition = {0, 0.5f, 0};
        steps(10);
        auto inOrder = [&](Strings s) {  // the side created first hears first
            if (how == "created") std::swap(s[0], s[1]);
            return s;
        };
        EXPECT_EQ(events, inOrder({"Zone enter Ball", "Ball enter Zone"}));
        events.clear();
        seconds(5);  // asleep again
        // 3 cm apart: the bounds (with Bullet's 2 cm around each) still overlap, the shapes not.
        zone->transform().localPosition = {2.03f, 0.5f, 0};
        steps(10);
        EXPECT_EQ(events, inOrder({"Zone exit Ball", "Ball exit Zone"}));
    }
}

// A collider's pairs belong to it under its owner. When the owner changes (its body
// removed or added, the collider moved to another body), the pairs are compared as usual:
// what it no longer touches ends with an exit, and under a new body it leaves the old
// owner's pairs and enters anew, so every object hears an exit only after an enter.
TEST_F(PhysicsEventsTest, OwnerChangesEndPairsWithExitsAndStartNewOnes) {
    struct Case {
        const char* change;
        Strings expected;
    } cases[] = {
        {"part moved within Car1", {}},
        {"Car1 switched kinematic off and on", {}},
        {"part moved to Car2",
         {"Zone exit Part", "Part exit Zone", "Car1 exit Zone via Part", "Zone enter Part", "Part enter Zone",
          "Car2 enter Zone via Part"}},
        // A static part is not seen by a static trigger.
        {"Car1's body removed, then added again",
         {"Zone exit Part", "Part exit Zone", "Car1 exit Zone via Part", "Zone enter Part", "Part enter Zone",
          "Car1 enter Zone via Part"}},
        // Switched off with its body, as if switched off itself: no exit, enters again.
        {"Car1's body switched off and on",
         {"Zone enter Part", "Part enter Zone", "Car1 enter Zone via Part"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        engine().resetScene();
        events.clear();
        box("Zone", {0, 0, 0}, {6, 6, 6}, true);
        Object& car1 = make("Car1");
        car1.add<RigidBody>().isKinematic = true;
        probe(car1);
        Object& car2 = make("Car2");
        car2.add<RigidBody>().isKinematic = true;
        car2.transform().localPosition = {1, 0, 0};
        probe(car2);
        Object& seat = make("Seat", &car1);
        Object& part = box("Part", {0, 0, 0}, {1, 1, 1}, false, &seat);
        steps(2);
        ASSERT_EQ(events, (Strings{"Zone enter Part", "Part enter Zone", "Car1 enter Zone via Part"}));
        events.clear();
        std::string change = c.change;
        auto& body = *car1.get<RigidBody>();
        if (change == "part moved within Car1") part.setParent(&car1, true);
        if (change == "part moved to Car2") part.setParent(&car2, true);
        if (change == "Car1 switched kinematic off and on") {
            body.useGravity = false;
            body.isKinematic = false;
            steps(2);
            body.isKinematic = true;
        }
        if (change == "Car1's body removed, then added again") {
            engine().remove(body);
            steps(2);
            car1.add<RigidBody>().isKinematic = true;
        }
        if (change == "Car1's body switched off and on") {
            body.setEnabled(false);
            steps(2);
            body.setEnabled(true);
        }
        steps(3);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(physics().pairCount(), 1u);
    }
}

// Switching a trigger off (the component, or by hiding its object) silences it; on again
// while the ball is still inside, it enters again.
TEST_F(PhysicsEventsTest, SwitchedOffTriggerTouchesNothingAndEntersAgainWhenSwitchedOn) {
    struct Case {
        const char* how;
        void (*set)(Object&, bool on);
    } cases[] = {
        {"collider switched off", [](Object& o, bool on) { o.get<Collider>()->setEnabled(on); }},
        {"object hidden", [](Object& o, bool on) { o.setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine().resetScene();
        events.clear();
        Object& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        c.set(zone, false);
        ball("Ball", {0, 0, 0}, 0.25f, BodyKind::Kinematic);
        steps(5);
        EXPECT_EQ(events, Strings{});
        c.set(zone, true);
        steps(5);
        EXPECT_EQ(events, (Strings{"Zone enter Ball", "Ball enter Zone"}));
        events.clear();
        c.set(zone, false);
        steps(5);
        EXPECT_EQ(events, Strings{});  // no exit for a switched-off collider
        c.set(zone, true);
        steps(1);
        EXPECT_EQ(events, (Strings{"Zone enter Ball", "Ball enter Zone"}));
    }
}

TEST_F(PhysicsEventsTest, NothingHappensAtTimeScaleZero) {
    box("Zone", {5, 0, 0}, {2, 2, 2}, true);
    Object& b = ball("Ball", {0, 3, 0}, 0.25f, BodyKind::Dynamic);
    steps(1);
    engine().clock().setTimeScale(0);
    Vec3 before = b.transform().position();
    b.transform().setPosition({5, 0, 0});
    frames(30);
    EXPECT_EQ(events, Strings{});
    EXPECT_EQ(b.transform().position().y, 0);  // not falling either
    engine().clock().setTimeScale(1);
    steps(1);
    EXPECT_EQ(events, (Strings{"Zone enter Ball", "Ball enter Zone"}));
    EXPECT_LT(b.transform().position().y, before.y);
}

TEST_F(PhysicsEventsTest, TeleportedBodyEntersOnTheNextStep) {
    for (BodyKind kind : {BodyKind::Kinematic, BodyKind::Dynamic}) {
        SCOPED_TRACE(kind == BodyKind::Kinematic ? "kinematic" : "dynamic");
        engine().resetScene();
        events.clear();
        box("Zone", {10, 0, 0}, {2, 2, 2}, true);
        Object& b = ball("Ball", {0, 0, 0}, 0.25f, kind);
        b.get<RigidBody>()->useGravity = false;
        steps(3);
        b.transform().setPosition({10, 0, 0});  // what the driver's teleport does
        EXPECT_EQ(events, Strings{});
        steps(1);
        EXPECT_EQ(events, (Strings{"Zone enter Ball", "Ball enter Zone"}));
        EXPECT_NEAR(b.transform().position().x, 10, 1e-4);
    }
}

// A vehicle: the body on the root, the "Player" collider two levels below it, a second
// collider elsewhere on the vehicle. Only the child that touches hears, and so does the root.
TEST_F(PhysicsEventsTest, ChildColliderEventsReachItsObjectAndTheBodyObject) {
    for (BodyKind kind : {BodyKind::Kinematic, BodyKind::Dynamic}) {
        SCOPED_TRACE(kind == BodyKind::Kinematic ? "kinematic" : "dynamic");
        engine().resetScene();
        events.clear();
        Object& root = make("Bike");
        auto& body = root.add<RigidBody>();
        body.isKinematic = kind == BodyKind::Kinematic;
        body.useGravity = false;
        probe(root);
        Object& frame = make("Frame", &root);
        frame.transform().localPosition = {0, 0, 2};
        Object& player = box("Rider", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, false, &frame);  // at z = 3
        player.setTag("Player");
        box("Tail", {0, 0, -3}, {0.5f, 0.5f, 0.5f}, false, &root);  // at z = -3
        box("Zone", {0, 0, 3}, {1, 1, 1}, true);
        box("Gate", {0, 0, -9}, {1, 1, 1}, true);
        steps(1);
        EXPECT_EQ(events, (Strings{"Rider enter Zone", "Bike enter Zone via Rider", "Zone enter Rider"}));
        EXPECT_EQ(physics().bodyOf(*player.get<Collider>()), &body);
        events.clear();
        root.transform().setPosition({0, 0, -6});  // now only the tail is in a trigger
        steps(1);
        EXPECT_EQ(events, (Strings{"Rider exit Zone", "Bike exit Zone via Rider", "Zone exit Rider",
                                   "Tail enter Gate", "Bike enter Gate via Tail", "Gate enter Tail"}));
    }
}

// Handlers that hide, remove or switch off things in the middle of a step's events: the
// remaining events, and the second side of the same event, check what is left (run this
// under ASan).
TEST_F(PhysicsEventsTest, HandlersThatChangeTheSceneDoNotDisturbTheRestOfTheEvents) {
    struct Case {
        const char* action;
        Strings expected;
        Strings later = {};  // in the next steps
    } cases[] = {
        // The ball hidden: it hears nothing more and leaves its pairs without exits.
        {"hide the ball", {"Zone1 enter Ball"}},
        // Removal waits for the end of the frame; until then the ball still takes part.
        {"remove the ball", {"Zone1 enter Ball", "Ball enter Zone1", "Zone2 enter Ball", "Ball enter Zone2"}},
        {"hide the other zone", {"Zone1 enter Ball", "Ball enter Zone1"}},
        // A collider switched off by the first side: the second side does not hear it.
        {"switch off own collider", {"Zone1 enter Ball", "Zone2 enter Ball", "Ball enter Zone2"}},
        {"switch off the ball's collider", {"Zone1 enter Ball"}},
        // Without its body the ball is a static collider, which triggers do not see: it leaves.
        {"remove the ball's body",
         {"Zone1 enter Ball", "Ball enter Zone1", "Zone2 enter Ball", "Ball enter Zone2"},
         {"Zone1 exit Ball", "Ball exit Zone1", "Zone2 exit Ball", "Ball exit Zone2"}},
        {"remove both zones",
         {"Zone1 enter Ball", "Ball enter Zone1", "Zone2 enter Ball", "Ball enter Zone2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        engine().resetScene();
        events.clear();
        Object& zone1 = box("Zone1", {10, 0, 0}, {2, 2, 2}, true);
        Object& zone2 = box("Zone2", {10.5f, 0, 0}, {2, 2, 2}, true);
        Object& b = ball("Ball", {0, 0, 0}, 0.25f, BodyKind::Kinematic);
        std::string action = c.action;
        zone1.get<skytest::PhysicsProbe>()->onEnter = [&, action](const Contact&) {
            if (action == "hide the ball") b.setActive(false);
            if (action == "remove the ball") engine().remove(b);
            if (action == "hide the other zone") zone2.setActive(false);
            if (action == "switch off own collider") zone1.get<Collider>()->setEnabled(false);
            if (action == "switch off the ball's collider") b.get<Collider>()->setEnabled(false);
            if (action == "remove the ball's body") engine().remove(*b.get<RigidBody>());
            if (action == "remove both zones") {
                engine().remove(zone1);
                engine().remove(zone2);
            }
        };
        steps(1);
        b.transform().setPosition({10.2f, 0, 0});  // into both zones in one step
        steps(1);
        EXPECT_EQ(events, c.expected);
        events.clear();
        steps(3);
        EXPECT_EQ(events, c.later);
    }
}

TEST_F(PhysicsEventsTest, RemovedObjectsLeaveNoPairAndHearNoExit) {
    struct Case {
        const char* what;
        void (*remove)(Engine&, Object& zone, Object& ball);
    } cases[] = {
        {"the ball", [](Engine& e, Object&, Object& b) { e.remove(b); }},
        {"the zone", [](Engine& e, Object& z, Object&) { e.remove(z); }},
        {"the ball's collider", [](Engine& e, Object&, Object& b) { e.remove(*b.get<Collider>()); }},
        {"everything, by a scene change", [](Engine& e, Object&, Object&) { e.resetScene(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().resetScene();
        events.clear();
        Object& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        Object& b = ball("Ball", {0, 0, 0}, 0.25f, BodyKind::Dynamic);
        b.get<RigidBody>()->useGravity = false;
        steps(1);
        ASSERT_EQ(events.size(), 2u);
        ASSERT_EQ(physics().pairCount(), 1u);
        events.clear();
        c.remove(engine(), zone, b);
        steps(3);
        EXPECT_EQ(events, Strings{});
        EXPECT_EQ(physics().pairCount(), 0u);
    }
}

// Balls dropped from seeded random heights onto a floor, through a field of triggers.
Strings playDropScenario(Engine& e, std::vector<std::string>& events) {
    Strings log;
    e.resetScene();
    Object& floor = e.scene().createObject("Floor");
    floor.transform().localPosition = {0, -0.5f, 0};
    floor.add<BoxCollider>().size = {40, 1, 40};
    for (int i = 0; i < 6; ++i) {
        Object& t = e.scene().createObject("T" + std::to_string(i));
        t.transform().localPosition = {float(i) * 1.5f - 4, 1, 0};
        auto& c = t.add<BoxCollider>();
        c.isTrigger = true;
        c.size = {1, 1, 3};
    }
    for (int i = 0; i < 12; ++i) {
        Object& b = e.scene().createObject("B" + std::to_string(i));
        b.transform().localPosition = {float(e.random().range(-5.0f, 5.0f)),
                                       float(e.random().range(2.0f, 6.0f)),
                                       float(e.random().range(-1.0f, 1.0f))};
        b.add<SphereCollider>().radius = 0.3f;
        b.add<RigidBody>().velocity = {float(e.random().range(-1.0f, 1.0f)), 0, 0};
        auto& p = b.add<skytest::PhysicsProbe>();
        p.label = b.name();
        p.out = &events;
    }
    events.clear();
    for (int frame = 0; frame < 200; ++frame) {
        e.frame(1.0 / 60.0);
        for (auto& line : events) log.push_back(std::to_string(frame) + " " + line);
        events.clear();
    }
    return log;
}

TEST_F(PhysicsEventsTest, SameSeedSameEventsInTheSameFrames) {
    Strings first = playDropScenario(engine(), events);
    start({});  // a fresh engine with the same seed
    Strings second = playDropScenario(engine(), events);
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, second);
}

}  // namespace
