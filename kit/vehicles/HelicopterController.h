#pragma once
// The helicopter: collective sets a climb rate (no input holds height), pitch and roll tilt
// the rotor to push it along, yaw turns it. On the ground it rests; it lands by lowering
// the collective without blowing up (touching the floor is allowed).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "kit/input/VehicleControls.h"

namespace sky {
class RigidBody;
}

namespace sky::kit {

class HelicopterController : public Component {
    SKY_COMPONENT(HelicopterController)
  public:
    float climbRate = 10;       // m/s at full collective
    float maxTilt = 26.6f;      // degrees of rotor tilt at full cyclic
    float tiltRate = 60;        // degrees per second
    float yawRate = 90;         // degrees per second
    float maxSpeed = 22;        // m/s horizontally
    float groundClearance = 1;  // body origin above the ground when landed

    bool grounded() const { return grounded_; }
    float speed() const;

    void onCreate() override;
    void onFixedUpdate() override;

    void fly(const VehicleControls& c, float dt);

  private:
    RigidBody* body();
    Vec2 tilt_{};  // x: roll, y: pitch, in degrees
    float heading_ = 0;
    bool grounded_ = false, headingSet_ = false;
};

}  // namespace sky::kit
