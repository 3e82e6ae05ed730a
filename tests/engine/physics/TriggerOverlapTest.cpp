/*
 * Places a body box at chosen offsets and turns around a fixed trigger, then asks the same
 * question twice: the direct overlap query and the recorded events must agree for each pose.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "support/PhysicsProbe.h"

using namespace sky;
using skytest::BodyKind;

namespace {

class TriggerOverlapTest : public skytest::PhysicsFixture {};

// A one-metre box on a kinematic body against a one-metre box trigger at the origin: they
// touch when the boxes themselves meet, not when only their bounds do.
TEST_F(TriggerOverlapTest, BoxesTouchWhenTheyMeetTurnedOrNot) {
    // A box turned 45 degrees about y reaches 0.707 along x, so with the trigger's 0.5 the limit
    // is 1.207: 1.2 touches, 1.25 does not. At (0.9, 0.9) the centres are 1.273 apart along the
    // diagonal, beyond 0.707 + 0.5, though the bounds overlap from 0.193 to 0.5.
    struct Case {
        const char* how;
        Vec3 at, turn;
        bool touching;
    } cases[] = {
        {"side by side, a tenth apart", {1.1f, 0, 0}, {}, false},
        {"overlapping by a tenth", {0.9f, 0, 0}, {}, true},
        {"one inside the other", {0.1f, 0.2f, 0}, {}, true},
        {"turned, a corner poking in", {1.2f, 0, 0}, {0, 45, 0}, true},
        {"turned, a corner short of it", {1.25f, 0, 0}, {0, 45, 0}, false},
        {"turned off the diagonal: bounds meet, boxes do not", {0.9f, 0, 0.9f}, {0, 45, 0}, false},
        {"turned on two axes, centres close", {0.8f, 0.3f, 0}, {30, 45, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine().resetScene();
        events.clear();
        Object& trigger = box("Trigger", {}, {1, 1, 1}, true);
        Object& body = box("Body", c.at, {1, 1, 1}, false);
        body.transform().setLocalEuler(c.turn);
        body.add<RigidBody>().isKinematic = true;
        steps(2);
        EXPECT_EQ(physics().touching(*trigger.get<BoxCollider>(), *body.get<BoxCollider>()), c.touching);
        EXPECT_EQ(!events.empty(), c.touching);
    }
}

}  // namespace
