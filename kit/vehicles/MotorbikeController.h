#pragma once
// The motorbike: an arcade ride on a dynamic body. Two wheel rays hold it to the road
// (they skip triggers and the bike itself); on the ground the controller sets the speed
// along the bike's heading and turns it by a speed-dependent radius, leaning into the
// turn; in the air it keeps its spin small so ramp jumps land upright. Lying on its side
// for a moment, it is set upright where it lies. Held against something with the throttle
// open and going nowhere for `stuckSeconds`, it is set back on its own track, a few metres
// before the obstacle, facing the way it was going.
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "kit/input/VehicleControls.h"

namespace sky {
class RigidBody;
}

namespace sky::kit {

class MotorbikeController : public Component {
    SKY_COMPONENT(MotorbikeController)
  public:
    int cameraView = 0;       // copied into the chase camera by the game
    float topSpeed = 30;      // m/s
    float reverseSpeed = 8;   // m/s
    float acceleration = 12;  // m/s² at launch, falling to half near top speed
    float brakeDeceleration = 22;
    float coastDeceleration = 1.5f;  // rolling resistance with no throttle
    float turnRadiusSlow = 4;        // m at 0 m/s
    float turnRadiusFast = 35;       // m at 30 m/s
    float maxLean = 25;              // degrees; more lays the wide body on the road
    float wheelbase = 1.5f;
    float wheelRadius = 0.31f;
    float rideHeight = 0;  // body origin above the road at rest (0: where the wheels touch)
    float suspensionTravel = 0.25f;
    float recoverSeconds = 1.5f;  // on its side this long, it is set upright
    float stuckSeconds = 3;       // throttle held without moving this long: set back on its way

    // Set by the controller each step (read-only for the driver).
    float speed() const { return speed_; }
    bool grounded() const { return grounded_; }
    float lean() const { return lean_; }  // degrees, positive right
    int recoveries() const { return recoveries_; }
    int unstuck() const { return unstuck_; }  // times set back after being stuck

    void onCreate() override;
    void onFixedUpdate() override;

    // One step with the given controls (tests drive it directly).
    void drive(const VehicleControls& c, float dt);

  private:
    RigidBody* body();
    void setUpright();
    // Watches for being stuck and remembers where the bike has ridden; true when it was
    // just set back (the step is over).
    bool watchStuck(const VehicleControls& c, float dt);
    void placeOnGround(Vec3 p, float yaw);

    struct TrackPoint {
        Vec3 position;
        float heading;
    };
    std::deque<TrackPoint> track_;  // recent grounded positions, a couple of metres apart
    Vec3 stuckAnchor_{};
    float stuckFor_ = 0;
    // Dust and a jolt of the view on landing, exhaust while riding.
    void effects(const Vec3& position, const Vec3& forward, const Vec3& velocity, float throttle, float dt);

    float airSeconds_ = 0, fallSpeed_ = 0;
    int exhaustStep_ = 0;
    float speed_ = 0, lean_ = 0, steerSmoothed_ = 0, sideSeconds_ = 0, heading_ = 0;
    bool grounded_ = false, headingSet_ = false;
    int recoveries_ = 0, unstuck_ = 0;
};

}  // namespace sky::kit
