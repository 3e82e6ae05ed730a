#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "support/PhysicsProbe.h"

using namespace sky;
using skytest::BodyKind;
using Strings = std::vector<std::string>;

namespace {

class PhysicsBodiesTest : public skytest::PhysicsFixture {
  protected:
    // A 20 x 20 ground made of two triangles at y = 0.
    Object& meshGround() {
        Object& g = make("Ground");
        auto& m = g.add<MeshCollider>();
        m.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        m.indices = {0, 2, 1, 0, 3, 2};
        probe(g);
        return g;
    }
};

TEST_F(PhysicsBodiesTest, RaycastFindsTheClosestColliderAndSkipsTriggersUnlessAsked) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    box("Mist", {0, 2, 0}, {4, 1, 4}, true);
    Object& rig = make("Rig");
    rig.add<RigidBody>().isKinematic = true;
    rig.transform().localPosition = {5, 0, 0};
    box("Low", {0, 1, 0}, {1, 1, 1}, false, &rig);   // top face at y = 1.5
    box("High", {0, 4, 0}, {1, 1, 1}, false, &rig);  // only a ray from above meets it first
    struct Case {
        Vec3 from, dir;
        bool triggers;
        const char* hit;  // nullptr: nothing
        float distance;
    } cases[] = {
        {{0, 10, 0}, {0, -1, 0}, false, "Floor", 10},  {{0, 10, 0}, {0, -1, 0}, true, "Mist", 7.5f},
        {{5, 3, 0}, {0, -1, 0}, false, "Low", 1.5f},  // a compound child, told apart from its sibling
        {{5, 10, 0}, {0, -1, 0}, false, "High", 5.5f}, {{0, 10, 0}, {0, 1, 0}, false, nullptr, 0},
        {{0, 10, 0}, {0, 0, 0}, false, nullptr, 0},   // no direction
        {{0, 10, 0}, {0, -1, 0}, false, nullptr, 5},  // out of reach: distance is the limit here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hit ? c.hit : "nothing") + (c.triggers ? " (with triggers)" : ""));
        float reach = c.hit ? 100.0f : (c.distance > 0 ? c.distance : 100.0f);
        auto hit = physics().raycast(c.from, c.dir, reach, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name(), c.hit);
        EXPECT_EQ(&hit->collider->object(), hit->object);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3);
        EXPECT_NEAR(hit->normal.y, 1, 1e-3);
    }
}

TEST_F(PhysicsBodiesTest, OverlapSphereListsCollidersInCreationOrder) {
    Object& a = box("A", {0, 0, 0}, {1, 1, 1}, false);
    Object& t = box("T", {1, 0, 0}, {1, 1, 1}, true);
    Object& far = box("Far", {10, 0, 0}, {1, 1, 1}, false);
    Object& b = ball("B", {-1, 0, 0}, 0.5f, BodyKind::Dynamic);
    auto names = [](const std::vector<Collider*>& cs) {
        Strings n;
        for (Collider* c : cs) n.push_back(c->object().name());
        return n;
    };
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 1.2f)), (Strings{"A", "T", "B"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 1.2f, false)), (Strings{"A", "B"}));
    a.get<Collider>()->setEnabled(false);
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 1.2f)), (Strings{"T", "B"}));
    (void)t, (void)far, (void)b;
}

TEST_F(PhysicsBodiesTest, OnlyTheTouchingChildOfACompoundBodyCollides) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    Object& rig = make("Rig");
    rig.transform().localPosition = {0, 3, 0};
    rig.add<RigidBody>().freezeRotation = true;
    probe(rig);
    box("Top", {0, 1.5f, 0}, {1, 1, 1}, false, &rig);
    auto& foot = make("Foot", &rig);
    foot.transform().localPosition = {0, -0.25f, 0};
    auto& cap = foot.add<CapsuleCollider>();
    cap.radius = 0.25f;
    cap.height = 1.5f;  // bottom at -1 below the rig
    probe(foot);
    seconds(3);
    EXPECT_EQ(events, (Strings{"Floor collide Foot", "Foot collide Floor", "Rig collide Floor via Foot"}));
    EXPECT_NEAR(rig.transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsBodiesTest, MeshGroundCarriesBodiesAndBadMeshesAreReported) {
    meshGround();
    Object& b = ball("Ball", {2, 3, 2}, 0.5f, BodyKind::Dynamic);
    seconds(3);
    EXPECT_EQ(events, (Strings{"Ground collide Ball", "Ball collide Ground"}));
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
    auto hit = physics().raycast({-3, 5, 1}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "Ground");

    Object& bad = make("Broken");
    auto& m = bad.add<MeshCollider>();
    m.vertices = {{0, 0, 0}, {1, 0, 0}};
    m.indices = {0, 1, 7, 2};
    steps(1);
    EXPECT_TRUE(
        log_.contains("1 triangle(s) with indices outside the 2 vertices and 1 stray index(es) left out"));
    EXPECT_TRUE(log_.contains("error: MeshCollider on 'Broken' has no usable triangles"));
    EXPECT_FALSE(physics().inWorld(m));

    Object& rider = make("Rider");
    rider.add<RigidBody>();
    auto& onBody = rider.add<MeshCollider>();  // a mesh on a body is left out, with a warning
    onBody.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    onBody.indices = {0, 1, 2};
    steps(1);
    EXPECT_TRUE(log_.contains("MeshCollider on 'Rider' is under a RigidBody"));
}

TEST_F(PhysicsBodiesTest, FieldsChangedAtRunTimeTakeEffectOnTheNextStep) {
    Object& b = ball("Ball", {0, 10, 0}, 0.5f, BodyKind::Dynamic);
    auto& body = *b.get<RigidBody>();
    steps(10);
    EXPECT_LT(body.velocity.y, -1.0f);  // falling, and the velocity is read back
    body.isKinematic = true;
    steps(1);
    float y = b.transform().position().y;
    steps(10);
    EXPECT_EQ(b.transform().position().y, y);  // kinematic: stays where its transform is
    body.isKinematic = false;
    body.useGravity = false;
    body.velocity = {2, 0, 0};
    steps(50);  // one second
    EXPECT_NEAR(b.transform().position().x, 2.0f, 1e-3);
    EXPECT_NEAR(b.transform().position().y, y, 1e-3);
    body.addImpulse({0, 3, 0});  // mass 1: 3 m/s up
    steps(1);
    EXPECT_NEAR(body.velocity.y, 3.0f, 1e-3);
    body.mass = 0;  // bad value: warned about, a mass of 1 used instead
    steps(1);
    EXPECT_TRUE(log_.contains("RigidBody on 'Ball': mass 0.000000 is not a positive number; using 1"));
}

// Colliders follow the hierarchy: a collider moved under a body becomes part of it, a
// body switched off takes its colliders out with it, a body added later takes them over.
TEST_F(PhysicsBodiesTest, CollidersBelongToTheNearestBodyAbove) {
    Object& rig = make("Rig");
    auto& body = rig.add<RigidBody>();
    body.isKinematic = true;
    Object& part = box("Part", {5, 0, 0}, {1, 1, 1}, false);
    Collider& c = *part.get<Collider>();
    steps(1);
    EXPECT_EQ(physics().bodyOf(c), nullptr);
    part.setParent(&rig, true);
    steps(1);
    EXPECT_EQ(physics().bodyOf(c), &body);
    body.setEnabled(false);
    steps(1);
    EXPECT_FALSE(physics().inWorld(c));
    body.setEnabled(true);
    steps(1);
    EXPECT_EQ(physics().bodyOf(c), &body);
    Object& later = make("Later");
    Object& piece = box("Piece", {0, 0, 0}, {1, 1, 1}, false, &later);
    steps(1);
    auto& lateBody = later.add<RigidBody>();
    steps(1);
    EXPECT_EQ(physics().bodyOf(*piece.get<Collider>()), &lateBody);
}

// Colliders waiting for their switched-off body are not stranded when the body goes away
// or they are moved out from under it: they become static.
TEST_F(PhysicsBodiesTest, CollidersOfASwitchedOffBodyComeBackWhenTheyLeaveIt) {
    const char* hows[] = {"body removed", "part moved out"};
    std::vector<Object*> parts;
    for (int i = 0; i < 2; ++i) {
        Object& car = make("Car" + std::to_string(i));
        car.transform().localPosition = {10.0f * i, 0, 0};
        car.add<RigidBody>().isKinematic = true;
        parts.push_back(&box("Part" + std::to_string(i), {0, 0, 0}, {1, 1, 1}, false, &car));
    }
    steps(2);
    for (Object* part : parts) part->parent()->get<RigidBody>()->setEnabled(false);
    steps(1);
    engine().remove(*parts[0]->parent()->get<RigidBody>());
    parts[1]->setParent(nullptr, true);
    steps(3);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(hows[i]);
        Collider& c = *parts[i]->get<Collider>();
        EXPECT_TRUE(physics().inWorld(c));
        EXPECT_EQ(physics().bodyOf(c), nullptr);
        auto hit = physics().raycast({10.0f * i, 10, 0}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object, parts[i]);
    }
}

// A kinematic body moved a little every step moves with the velocity of that motion; one
// put somewhere else by hand arrives at rest, and does not fling what it lands next to.
TEST_F(PhysicsBodiesTest, KinematicBodyGetsTheVelocityOfItsMotionButNotOfATeleport) {
    struct Case {
        const char* how;
        float jump;  // along x, per step
        int steps;
        float velocity;
    } cases[] = {
        {"driven", 0.1f, 5, 5.0f},
        {"driven fast", 3.0f, 5, 150.0f},
        {"teleported next to a ball", 100.0f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine().resetScene();
        Object& k = ball("K", {0, 0, 0}, 0.5f, BodyKind::Kinematic);
        Object& d = ball("D", {100.9f, 0, 0}, 0.5f, BodyKind::Dynamic);
        d.get<RigidBody>()->useGravity = false;
        steps(2);
        for (int i = 0; i < c.steps; ++i) {
            k.transform().localPosition.x += c.jump;
            steps(1);
        }
        EXPECT_NEAR(k.get<RigidBody>()->velocity.x, c.velocity, 1e-2);
        EXPECT_LT(d.get<RigidBody>()->velocity.length(), 1.0f);
    }
}

// Sizes, poses and body values that are not numbers stay out of Bullet, with one warning
// each; the rest of the world goes on.
TEST_F(PhysicsBodiesTest, ValuesThatAreNotNumbersNeverReachBullet) {
    Object& boxed = box("Bad", {0, 0, 0}, {NAN, 1, 1}, false);
    auto& sphere = make("Huge").add<SphereCollider>();
    sphere.radius = INFINITY;
    auto& mesh = make("Torn").add<MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    Object& b = ball("Ball", {5, 3, 0}, 0.5f, BodyKind::Dynamic);
    auto& body = *b.get<RigidBody>();
    steps(5);
    body.velocity = {NAN, 0, 0};
    body.drag = NAN;
    body.addForce({INFINITY, 0, 0});
    steps(5);
    EXPECT_FALSE(physics().inWorld(*boxed.get<Collider>()));
    EXPECT_FALSE(physics().inWorld(sphere));
    EXPECT_TRUE(physics().inWorld(mesh));  // the good triangle
    EXPECT_EQ(log_.count("BoxCollider on 'Bad': its size or position is not a number"), 1u);
    EXPECT_TRUE(log_.contains("SphereCollider on 'Huge': its size or position is not a number"));
    EXPECT_TRUE(
        log_.contains("MeshCollider on 'Torn': 1 triangle(s) with corners that are not numbers left out"));
    EXPECT_EQ(log_.count("RigidBody on 'Ball'"), 1u);
    EXPECT_TRUE(std::isfinite(b.transform().position().x));
    EXPECT_LT(b.transform().position().y, 3.0f);  // still falling
    EXPECT_FALSE(physics().raycast({NAN, 10, 0}, {0, -1, 0}, 100).has_value());
    EXPECT_TRUE(physics().overlapSphere({NAN, 0, 0}, 1).empty());
    boxed.get<BoxCollider>()->size = {1, 1, 1};  // fixed: it comes in
    steps(1);
    EXPECT_TRUE(physics().inWorld(*boxed.get<Collider>()));
}

// A bad scene file can make a collider larger than the world or place it far past it:
// the first is scaled down to the bound, the second stays out, each with a warning, and the
// world goes on.
TEST_F(PhysicsBodiesTest, CollidersBeyondTheWorldsBoundNeverBreakIt) {
    Object& coin = ball("Coin", {0, 0, 0}, 1e15f, BodyKind::None);
    coin.get<SphereCollider>()->isTrigger = true;
    Object& slab = box("Slab", {0, -5, 0}, {1e12f, 1, 1e12f}, false);
    Object& far = box("Far", {1e9f, 0, 0}, {1, 1, 1}, false);
    Object& b = ball("Ball", {5, 3, 0}, 0.5f, BodyKind::Dynamic);
    steps(30);
    EXPECT_TRUE(physics().inWorld(*coin.get<Collider>()));
    EXPECT_TRUE(physics().inWorld(*slab.get<Collider>()));
    EXPECT_FALSE(physics().inWorld(*far.get<Collider>()));
    EXPECT_EQ(log_.count("SphereCollider on 'Coin': its size reaches"), 1u);
    EXPECT_EQ(log_.count("BoxCollider on 'Slab': its size reaches"), 1u);
    EXPECT_EQ(log_.count("BoxCollider on 'Far': its size or position is not a number, or is past"), 1u);
    EXPECT_TRUE(std::isfinite(b.transform().position().y));
    EXPECT_GT(b.transform().position().y, -5.0f) << "the slab, kept within the bound, still holds it";
    EXPECT_TRUE(physics().overlapSphere({2e6f, 0, 0}, 1).empty()) << "the coin was scaled down";
}

}  // namespace
