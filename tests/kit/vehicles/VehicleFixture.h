/*
 * Puts box-shaped ground and finished vehicles into the scene, then drives them with named
 * controls and fixed-length frames. A test usually lays the ground, creates a vehicle, holds a
 * control and steps the engine. A held value stays in force until it is set again, so letting go
 * means holding 0.
 */
#pragma once
// Vehicles on a flat test ground, one physics step per frame.
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "kit/autopilot/Autopilot.h"
#include "kit/input/VehicleControls.h"
#include "kit/vehicles/AircraftController.h"
#include "kit/vehicles/HelicopterController.h"
#include "kit/vehicles/MotorbikeController.h"
#include "support/EngineFixture.h"

namespace skytest {

class VehicleFixture : public EngineFixture {
  protected:
    void steps(int n) { frames(n, sky::Clock::kFixedStep); }
    // Adding 0.5 rounds to the nearest whole step; a bare cast would lose a step when the quotient
    // lands just under an integer.
    void stepSeconds(float s) { steps(int(s / sky::Clock::kFixedStep + 0.5f)); }

    sky::Object& solid(const std::string& name, sky::Vec3 pos, sky::Vec3 size, sky::Quat rot = {}) {
        sky::Object& o = make(name);
        o.setTag("floor");
        o.transform().localPosition = pos;
        o.transform().localRotation = rot;
        o.add<sky::BoxCollider>().size = size;
        return o;
    }
    // A ground whose top is at y = 0.
    sky::Object& ground(float size = 1000) { return solid("Ground", {0, -0.5f, 0}, {size, 1, size}); }

    // A bike as the level builds it: body and controller on the root, the collider below.
    sky::kit::MotorbikeController& bike(sky::Vec3 pos, float yawDeg = 0) {
        sky::Object& root = make("Bike");
        root.transform().localPosition = pos;
        root.transform().localRotation = sky::Quat::euler({0, yawDeg, 0});
        root.add<sky::RigidBody>().mass = 240;
        sky::Object& body = make("Body", &root);
        sky::Object& col = make("Collider", &body);
        auto& box = col.add<sky::BoxCollider>();
        box.size = {0.7f, 1.2f, 2.0f};
        // The box covers 0.8 ± 0.6, so y 0.2 to 1.4 above the root, which keeps its underside
        // clear of the ground when the root sits at y = 0.
        box.center = {0, 0.8f, 0};
        col.setTag("Player");
        return root.add<sky::kit::MotorbikeController>();
    }
    template <class C>
    C& flyer(const char* name, sky::Vec3 pos) {
        sky::Object& root = make(name);
        root.transform().localPosition = pos;
        root.add<sky::RigidBody>().mass = 1000;
        root.add<sky::BoxCollider>().size = {6, 1.5f, 6};
        return root.add<C>();
    }
    void hold(const char* name, float v) { sky::kit::holdControl(engine(), name, v); }
};

}  // namespace skytest
