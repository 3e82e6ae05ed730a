/*
 * Runs four follow cameras through one scenario: aimed at one vehicle, handed a second one 500
 * units off, then left to follow as that one moves by 100. Each table row hides its camera class
 * behind two functions, so a single loop drives them all. The stages build on each other, since
 * each starts from where the previous frames left the camera.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Object.h"
#include "kit/cameras/AutoFollowCamera.h"
#include "kit/cameras/BikeChaseCamera.h"
#include "kit/cameras/CarCamera.h"
#include "kit/cameras/FollowTargetCamera.h"
#include "kit/vehicles/CarVehicle.h"
#include "support/EngineFixture.h"

using sky::Object;
using sky::Vec3;

namespace {

struct Case {
    const char* name;
    std::function<void(Object& camera)> add;
    std::function<void(Object& camera, Object* target)> aim;
};

// Makes the row for one camera class. The aim function looks up the component that the add
// function put on the object, so add has to run first.
template <class Camera>
Case camera(const char* name) {
    return {name, [](Object& c) { c.add<Camera>(); },
            [](Object& c, Object* t) { c.require<Camera>().target = t; }};
}

}  // namespace

// Every follow camera eases after its target, but one handed another target jumps to it
// at once instead of gliding there across the map.
class FollowCameras : public skytest::EngineFixture {};

TEST_F(FollowCameras, ANewTargetIsJoinedAtOnceAndAMovingOneFollowedWithLag) {
    const Case cases[] = {
        camera<sky::kit::BikeChaseCamera>("bike chase"),
        camera<sky::kit::FollowTargetCamera>("follow target"),
        camera<sky::kit::CarCamera>("car"),
        camera<sky::kit::AutoFollowCamera>("auto follow"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object& camera = make(std::string("Camera ") + c.name);
        c.add(camera);
        Object& a = make("A");
        Object& b = make("B");
        for (Object* o : {&a, &b}) o->add<sky::kit::CarVehicle>();
        b.transform().setPosition({500, 0, 0});
        c.aim(camera, &a);
        frames(30);
        EXPECT_LT((camera.transform().position() - a.transform().position()).length(), 40.0f);

        c.aim(camera, &b);
        frames(1);
        EXPECT_LT((camera.transform().position() - b.transform().position()).length(), 40.0f);

        // The same target moving on: followed with lag, not jumped to.
        Vec3 before = camera.transform().position();
        b.transform().setPosition({600, 0, 0});
        frames(1);
        float moved = (camera.transform().position() - before).length();
        EXPECT_GT(moved, 0.0f);
        // The target moved 100, so a camera that jumped along would move about as far; staying
        // under 90 shows the lag.
        EXPECT_LT(moved, 90.0f);
        // This row's objects stay in the scene, so the camera lets go of b before the next row
        // runs its frames.
        c.aim(camera, nullptr);
    }
}
