#pragma once
// Jet and propeller aircraft: arcade flight that never stalls. The feel is in the fields
// (the templates set a fast jet with wide turns or a slower, steadier propeller aircraft
// with a tighter turn). Speed never falls below `minSpeed`; the velocity follows the nose.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "kit/input/VehicleControls.h"

namespace sky {
class RigidBody;
}

namespace sky::kit {

class AircraftController : public Component {
    SKY_COMPONENT(AircraftController)
  public:
    float cruiseSpeed = 60;  // m/s at the start
    float maxSpeed = 90;
    float minSpeed = 30;   // never slower: no stall
    float thrust = 12;     // m/s² at full throttle
    float pitchRate = 23;  // degrees per second at full stick
    float rollRate = 180;
    float yawRate = 10;
    float alignRate = 4;  // how fast the velocity turns toward the nose, per second
    float levelRate = 2;  // self-levelling of the bank with no roll input, per second
    float maxBank = 68;   // degrees: the bank the easy turn saturates at (sets the turn radius)
    float ceiling = 600;  // metres above the start height, where the nose is pushed down

    float speed() const { return speed_; }

    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;

    void fly(const VehicleControls& c, float dt);

  private:
    RigidBody* body();
    float speed_ = 0, startHeight_ = 0;
    Vec3 rates_{};  // pitch, yaw, roll in rad/s, slewed toward the stick
    bool started_ = false;
};

}  // namespace sky::kit
