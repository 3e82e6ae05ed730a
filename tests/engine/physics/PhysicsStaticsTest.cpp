// Static colliders are read again only when an object they hang from is taken for
// writing; these cases are the ways a static trigger can move without its own hook firing.
// Queries see static triggers (which live outside Bullet's world) like any other collider.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "support/PhysicsProbe.h"

using namespace sky;
using namespace skytest;

namespace {

using Strings = std::vector<std::string>;

class PhysicsStaticsTest : public PhysicsFixture {};

TEST_F(PhysicsStaticsTest, StaticTriggerFollowsEveryWayItsPlaceChanges) {
    struct Case {
        const char* how;
        float holderX, zoneX;  // the zone starts 6 m off along x
        std::function<void(Object& zone, Object& holder, Object& far)> move;
    };
    const Case cases[] = {
        {"its own local position", 0, 6,
         [](Object& z, Object&, Object&) { z.transform().localPosition = {}; }},
        {"its world position", 6, 0, [](Object& z, Object&, Object&) { z.transform().setPosition({}); }},
        {"its parent moved", 6, 0, [](Object&, Object& h, Object&) { h.transform().localPosition = {}; }},
        {"its parent turned", 3, 3,
         [](Object&, Object& h, Object&) {
             h.transform().localRotation = Quat::euler({0, 180, 0});
         }},
        {"its parent mirrored", 3, 3,
         [](Object&, Object& h, Object&) {
             h.transform().localScale = {-1, 1, 1};
         }},
        {"moved under another parent", 6, 0, [](Object& z, Object&, Object& f) { z.setParent(&f, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine().resetScene();
        events.clear();
        Object& holder = make("Holder");
        holder.transform().localPosition = {c.holderX, 0, 0};
        Object& far = make("Far");  // at the origin
        Object& zone = box("Zone", {c.zoneX, 0, 0}, {2, 2, 2}, true, &holder);
        ball("Ball", {0, 0, 0}, 0.5f, BodyKind::Kinematic);
        steps(3);
        ASSERT_EQ(events, Strings{});
        c.move(zone, holder, far);
        steps(2);
        EXPECT_EQ(events, (Strings{"Zone enter Ball", "Ball enter Zone"}));
        // And it leaves again the same way: the ball goes, the zone stays put.
        events.clear();
        engine().scene().findRoot("Ball")->transform().localPosition = {-20, 0, 0};
        steps(2);
        EXPECT_EQ(events, (Strings{"Zone exit Ball", "Ball exit Zone"}));
    }
}

TEST_F(PhysicsStaticsTest, QueriesFindStaticTriggersOnlyWhenAskedAndSkipTheIgnoredBody) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    box("Ring", {0, 5, 0}, {2, 2, 2}, true);
    Object& bike = ball("Bike", {0, 10, 0}, 0.5f, BodyKind::Kinematic);
    steps(1);
    const RigidBody* self = bike.get<RigidBody>();
    struct Case {
        const char* what;
        bool triggers;
        const RigidBody* ignore;
        const char* hit;
    };
    const Case cases[] = {
        {"solids only", false, nullptr, "Bike"},
        {"solids only, past the bike", false, self, "Ground"},
        {"with triggers, past the bike", true, self, "Ring"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = physics().raycast({0, 12, 0}, {0, -1, 0}, 100, c.triggers, c.ignore);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name(), c.hit);
    }
    auto near = [&](bool triggers) {
        Strings names;
        for (Collider* col : physics().overlapSphere({0, 5.5f, 0}, 0.2f, triggers))
            names.push_back(col->object().name());
        return names;
    };
    EXPECT_EQ(near(true), Strings{"Ring"});
    EXPECT_EQ(near(false), Strings{});
}

}  // namespace
