/*
 * Drives the contact and teleport commands through app::Driver and checks which events the probes
 * log. The fixture builds a kinematic Bike with its collider two levels down and a separate Base,
 * and the tests compare the shared events list in order. Contact commands deliver at once, while
 * teleport needs a following frame.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/PhysicsProbe.h"
#include "app/Driver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace sky;
using Strings = std::vector<std::string>;

namespace {

class PhysicsCommandsTest : public skytest::PhysicsFixture {
  protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The vehicle: body on the root, the "Player" collider two levels below.
        Object& bike = make("Bike");
        // The body sits on Bike and the collider on Rider, so Bike's own event names the collider
        // it came through, as in "Bike enter Base via Rider".
        bike.add<RigidBody>().isKinematic = true;
        probe(bike);
        Object& frame = make("Frame", &bike);
        Object& rider = box("Rider", {}, {1, 1, 1}, false, &frame);
        rider.setTag("Player");
        box("Base", {50, 0, 0}, {4, 4, 4}, true);
    }
    // Each line gets a new Driver on the fixture's engine, so only the scene and events carry
    // over. A DriverError passes to the caller; otherwise the whole output is the single element
    // out[0].
    Strings run(const std::string& line) {
        std::ostringstream out;
        app::Driver d(1.0 / 60.0, out);
        d.attach(engine());
        std::string err;
        d.execute(app::Driver::splitWords(line, err));
        return {out.str()};
    }
};

TEST_F(PhysicsCommandsTest, ContactDeliversTheEventToBothSidesAsAStepWould) {
    struct Case {
        const char* line;
        Strings expected;
    } cases[] = {
        {"contact enter tag:Player path:Base",
         {"Rider enter Base", "Bike enter Base via Rider", "Base enter Rider"}},
        {"contact exit path:Base tag:Player",
         {"Base exit Rider", "Rider exit Base", "Bike exit Base via Rider"}},
        {"contact collide path:Bike/Frame/Rider path:Base",
         {"Rider collide Base", "Bike collide Base via Rider", "Base collide Rider"}},
    };
    // The side named first logs first: "exit path:Base tag:Player" expects Base, then Rider, then
    // Bike via Rider.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        events.clear();
        run(c.line);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(PhysicsCommandsTest, ContactRefusesWhatItCannotDoAndIgnoresSwitchedOffColliders) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"contact bump tag:Player path:Base", "usage: contact enter|exit|collide A B"},
        {"contact enter tag:Player", "usage: contact enter|exit|collide A B"},
        {"contact enter path:Bike path:Base", "'Bike' has no collider"},
        {"contact enter tag:Player tag:Player", "two different colliders"},
        {"contact enter tag:Nobody path:Base", "no active object with tag 'Nobody'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            run(c.line);
            ADD_FAILURE() << "no error";
        } catch (const app::DriverError& e) {
            EXPECT_EQ(e.code, 3);
            EXPECT_NE(e.message.find(c.error), std::string::npos) << e.message;
        }
    }
    // A switched-off collider is not an error: the command must return normally, log no event and
    // print why it was ignored.
    events.clear();
    scene().findPath("Base")->get<Collider>()->setEnabled(false);
    Strings out = run("contact enter tag:Player path:Base");
    EXPECT_EQ(events, Strings{});
    EXPECT_NE(
        out[0].find("ignored: contact enter tag:Player path:Base ('Base' has its collider switched off)"),
        std::string::npos)
        << out[0];
}

// The driver's teleport only sets the transform; the next step moves the body there.
TEST_F(PhysicsCommandsTest, TeleportedVehicleEntersOnTheNextStep) {
    // A frame lasts exactly one fixed step here, so "frames 1" below carries one physics step's
    // worth of time.
    std::ostringstream out;
    app::Driver d(Clock::kFixedStep, out);
    d.attach(engine());
    d.execute({"teleport", "path:Bike", "50", "0", "0"});
    EXPECT_EQ(events, Strings{});
    d.execute({"frames", "1"});
    EXPECT_EQ(events, (Strings{"Rider enter Base", "Bike enter Base via Rider", "Base enter Rider"}));
}

}  // namespace
