#pragma once
// The autopilot fills the same controls as the player. It knows nothing of the game: the
// game hands it a provider that names where to go now (a point on the ground, or a ring
// to fly through), and `drive D` gives it one fixed destination to ride to and stop at.
#include <functional>
#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kit/input/VehicleControls.h"

namespace sky {
class Engine;
class Object;
}  // namespace sky

namespace sky::kit {

enum class VehicleKind { Bike, Aircraft, Helicopter };

struct AutopilotTarget {
    Vec3 position;
    Vec3 normal{};      // a ring's axis (either way); zero for a point to reach
    bool stop = false;  // come to rest there
};

// What the vehicle being steered looks like this step.
struct VehicleState {
    VehicleKind kind = VehicleKind::Bike;
    Vec3 position, velocity, forward{0, 0, 1}, up{0, 1, 0};
    float minSpeed = 0, cruiseSpeed = 0, turnRate = 1;  // aircraft: rad/s at full pitch
    const Object* self = nullptr;                       // the vehicle (to look ahead past it)
};

using TargetProvider = std::function<std::optional<AutopilotTarget>(Engine&, const VehicleState&)>;

class Autopilot {
  public:
    bool enabled = false;
    TargetProvider provider;
    // `drive D`: ride to this object and stop; cleared when reached.
    Handle<Object> destination;
    bool arrived = false;
    // Backing away from something the bike ran into: seconds stuck, seconds still to back.
    float stuckSeconds = 0, backingSeconds = 0;

    std::optional<AutopilotTarget> currentTarget(Engine& engine, const VehicleState& s);
    VehicleControls steer(Engine& engine, const VehicleState& s, float dt);

    // The steering laws on their own (tests).
    static VehicleControls steerBike(const VehicleState& s, const AutopilotTarget& t);
    static VehicleControls steerAircraft(const VehicleState& s, const AutopilotTarget& t);
    static VehicleControls steerHelicopter(const VehicleState& s, const AutopilotTarget& t);
    // A held cruise: aircraft fly on level and straight, a helicopter hovers.
    static VehicleControls cruise(const VehicleState& s);
};

// This engine's autopilot (made off on first use, gone with the engine).
Autopilot& autopilot(Engine& engine);

// What a player-driven vehicle reads each step: nothing or a cruise while the controls are
// held (see `holdControlsWhile`), else the autopilot's controls while it is on (or has a
// destination), else the player's.
VehicleControls controlsFor(Engine& engine, const VehicleState& state, float dt);

// Sees what a player-driven vehicle is given at each read, whoever set it (keys, pad,
// screen, driver, autopilot, a dialog's hold); a replay writes the recorded controls over it.
// An engine slot: set `onRead` to watch.
struct ControlsTap {
    std::function<void(Engine&, const VehicleState&, VehicleControls&)> onRead;
};

}  // namespace sky::kit
