/*
 * Plays a three-key path on an object and checks where it stands after a given time. The path
 * helper adds the component switched off, and each test enables it once its own changes are made.
 * Expected positions come from blending linearly between the two keys around the play time.
 */
#include <gtest/gtest.h>

#include "engine/anim/PathAnimation.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

class PathAnimationTest : public skytest::EngineFixture {
  protected:
    PathAnimation& path(Object& on, bool loop) {
        auto& a = on.add<PathAnimation>();
        // Switched off while the keys are filled in, because enabling is what starts the play. The
        // keys run x from 0 to 10 in the first second, then z from 0 to 20 in the next two.
        a.setEnabled(false);
        a.times = {0, 1, 3};
        a.positions = {{0, 0, 0}, {10, 0, 0}, {10, 0, 20}};
        a.rotations = {{0, 0, 0}, {0, 90, 0}, {0, 90, 0}};
        a.loop = loop;
        return a;
    }
};

TEST_F(PathAnimationTest, BlendsBetweenKeysAndLoopsOrHolds) {
    struct Row {
        bool loop;
        double after;  // seconds of play
        Vec3 position;
    };
    // At 2.0 s the play is half way from key 1 to key 3, so z is 10. At 3.5 s a loop of 3 s is
    // back at 0.5 s, where x is 5, while without the loop the last key holds.
    for (const Row& row : {Row{true, 0.5, {5, 0, 0}}, Row{true, 2.0, {10, 0, 10}}, Row{true, 3.5, {5, 0, 0}},
                           Row{false, 3.5, {10, 0, 20}}}) {
        SCOPED_TRACE(row.after);
        start({});
        auto& o = make("Mover");
        auto& a = path(o, row.loop);
        a.setEnabled(true);
        seconds(row.after);
        Vec3 p = o.transform().localPosition;
        EXPECT_NEAR(p.x, row.position.x, 1e-3);
        EXPECT_NEAR(p.y, row.position.y, 1e-3);
        EXPECT_NEAR(p.z, row.position.z, 1e-3);
    }
}

TEST_F(PathAnimationTest, EnablingStartsFromTheFirstKeyAndAPauseHoldsIt) {
    auto& o = make("Mover");
    auto& a = path(o, true);
    o.transform().localPosition = {7, 7, 7};
    a.setEnabled(true);
    // No frame has run yet: enabling itself must put the object on the first key.
    EXPECT_EQ(o.transform().localPosition, (Vec3{0, 0, 0}));
    seconds(0.5);
    engine().clock().setTimeScale(0);
    Vec3 held = o.transform().localPosition;
    seconds(1);
    EXPECT_EQ(o.transform().localPosition, held);
    engine().clock().setTimeScale(1);
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_EQ(o.transform().localPosition, (Vec3{0, 0, 0}));
}

TEST_F(PathAnimationTest, RemovedTargetStopsThePathWithoutMovingItsOwner) {
    auto& owner = make("Zone");
    owner.transform().localPosition = {3, 0, 0};
    auto& target = make("Camera target", &owner);
    auto& a = path(owner, true);
    // With a target set the path moves that object, so the owner must stay at x = 3 even after the
    // target is gone.
    a.target = &target;
    a.setEnabled(true);
    seconds(0.5);
    engine().remove(target);
    seconds(1);
    EXPECT_EQ(owner.transform().localPosition, (Vec3{3, 0, 0}));
}

TEST_F(PathAnimationTest, KeysThatDoNotFitPlayNothingAndSaySoOnce) {
    auto& o = make("Mover");
    auto& a = path(o, true);
    // Leaves three times but only two positions.
    a.positions.pop_back();
    o.transform().localPosition = {1, 2, 3};
    a.setEnabled(true);
    seconds(1);
    EXPECT_EQ(o.transform().localPosition, (Vec3{1, 2, 3}));
    EXPECT_EQ(log_.count("PathAnimation on 'Mover'"), 1u);
}

}  // namespace
