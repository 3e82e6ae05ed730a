// Where the course sends the autopilot: ramps ridden along their axis, the ground arrow's
// target, the tutorial's next ramp, the chosen part's base (round the other one) and, in the
// air, the next ring.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/ProgressStore.h"
#include "game/effects/myLookAt.h"
#include "game/level/CheckPointCollect.h"
#include "game/level/CourseTargets.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

void expectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.z, want.z, 1e-3);
}

// A ramp at the origin facing +z (its right is +x); the run-up is 30 m.
TEST(CourseTargets, ARampIsRiddenAlongItsAxisNeverThroughItsSide) {
    struct Row {
        std::string where;
        Vec3 bike, aim;
    };
    const std::vector<Row> rows = {
        {"behind it on the axis: straight over", {0, 0, -20}, {0, 0, 30}},
        {"behind it off the axis: back onto the axis ahead of the bike", {10, 0, -20}, {0, 0, -15}},
        {"beside it: round its side towards the run-up", {5, 0, 0}, {14, 0, -15}},
        {"beside it on the left: round the left side", {-5, 0, 0}, {-14, 0, -15}},
        {"past it and well off to the side: to the run-up", {20, 0, 5}, {0, 0, -30}},
    };
    Pose ramp;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        expectNear(level::rampApproach(ramp, row.bike), row.aim);
    }
}

class CourseTargetsScene : public skytest::EngineFixture {
  public:
    using EngineFixture::make;
    using EngineFixture::scene;

    Object& at(const std::string& name, const Vec3& p, Object* parent = nullptr) {
        Object& o = make(name, parent);
        o.transform().setPosition(p);
        return o;
    }
    // An arrow with the tag pointing at `target`.
    void arrow(const char* tag, Object& target) {
        Object& a = make(std::string(tag) + "Arrow");
        a.setTag(tag);
        a.add<myLookAt>().target = &target;
    }
    // The tutorial with one stunt ramp; a jumped one has its marker hidden.
    void tutorialRamp(const Vec3& p, bool jumped) {
        make("Tutorial").setTag("tutorialMode");
        Object& stunt = make("StuntZone", &at("Ramp", p));
        stunt.setTag("Stunt");
        make("Marker", &stunt).setActive(!jumped);
    }
    std::optional<kit::AutopilotTarget> target(kit::VehicleKind kind) {
        kit::VehicleState s;
        s.kind = kind;
        return level::courseTarget(engine(), s);  // the bike at the origin
    }
};

// The airplane base at z 100 (its bike spot at z 90), the helicopter base at z 50 on the
// way to it, the bike at the origin.
TEST_F(CourseTargetsScene, OnTheGroundTheArrowTheTutorialsRampOrTheChosenBase) {
    struct Row {
        std::string what;
        int part;
        std::function<void(CourseTargetsScene&)> extra;
        std::optional<Vec3> aim;
    };
    const std::vector<Row> rows = {
        {"wings: the airplane base's bike spot, round the helicopter base on the way", 0, nullptr,
         Vec3{-63, 0, 50}},
        {"rotor: the helicopter base", 2, nullptr, Vec3{0, 0, 50}},
        {"a shown ground arrow names the goal", 0,
         [](CourseTargetsScene& t) {
             t.arrow("arrow", t.at("Goal", {30, 0, 0}));
         },
         Vec3{30, 0, 0}},
        {"a hidden ground arrow names none", 2,
         [](CourseTargetsScene& t) {
             t.arrow("arrow", t.at("Goal", {30, 0, 0}));
             t.scene().findRoot("arrowArrow")->setActive(false);
         },
         Vec3{0, 0, 50}},
        {"the tutorial: its ramp not yet jumped, ridden along its axis", 2,
         [](CourseTargetsScene& t) {
             t.tutorialRamp({0, 0, 10}, false);
         },
         Vec3{0, 0, 40}},  // behind it on its axis: over it, 30 m past
        {"the tutorial: a ramp jumped (its marker hidden) is passed by", 2,
         [](CourseTargetsScene& t) {
             t.tutorialRamp({40, 0, 20}, true);
         },
         Vec3{0, 0, 50}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start({});
        Object& airplane = at("AirplaneBase", {0, 0, 100});
        at("BikeSpawn", {0, 0, 90}, &airplane);
        at("HelicopterBase", {0, 0, 50});
        engine().prefs().write("PartAttached", row.part);
        if (row.extra) row.extra(*this);
        auto t = target(kit::VehicleKind::Bike);
        ASSERT_EQ(t.has_value(), row.aim.has_value());
        if (t) expectNear(t->position, *row.aim);
    }
}

TEST_F(CourseTargetsScene, InTheAirTheRingTheAirArrowNamesElseTheFirstNotCollected) {
    Object& first = at("Ring1", {0, 50, 100});
    first.add<CheckPointCollect>().isCheckpointCollected = true;
    Object& second = at("Ring2", {0, 60, 200});
    second.add<CheckPointCollect>();
    Object& third = at("Ring3", {0, 70, 300});
    third.add<CheckPointCollect>();

    auto t = target(kit::VehicleKind::Aircraft);
    ASSERT_TRUE(t.has_value());
    expectNear(t->position, {0, 60, 200});
    expectNear(t->normal, {0, 0, 1});  // through it along its axis

    arrow("takeoffarrow", third);
    t = target(kit::VehicleKind::Helicopter);
    ASSERT_TRUE(t.has_value());
    expectNear(t->position, {0, 70, 300});

    third.setActive(false);
    second.require<CheckPointCollect>().isCheckpointCollected = true;
    EXPECT_FALSE(target(kit::VehicleKind::Aircraft).has_value()) << "no ring left to fly";
}

}  // namespace
