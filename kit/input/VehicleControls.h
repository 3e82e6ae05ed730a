#pragma once
// The one control struct every vehicle reads, and the player's copy of it. Who fills it
// (keys, on-screen buttons, wheel, joystick, tilt, the driver, the autopilot) is kept
// apart from the vehicles.
#include <optional>
#include <string>

#include "kit/input/Bindings.h"

namespace sky {
class Engine;
class Input;
class Object;
}  // namespace sky

namespace sky::kit {

struct VehicleControls {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1; on the bike, braking at rest reverses
    float steer = 0;     // -1 left .. 1 right
    float pitch = 0;     // -1 nose down .. 1 nose up
    float roll = 0;      // -1 left .. 1 right
    float yaw = 0;       // -1 left .. 1 right
    float lift = 0;      // -1 down .. 1 up (helicopter collective)

    bool operator==(const VehicleControls&) const = default;
};

enum class MobileInputMode { Buttons, Wheel, Gyro, Joystick };

const char* mobileInputModeName(MobileInputMode mode);  // "buttons", "wheel", "gyro", "joystick"
void setMobileInputMode(Engine& engine, MobileInputMode mode);
MobileInputMode mobileInputMode(Engine& engine);

// Names of the controls as the driver writes them ("throttle", "brake", ...). Null for
// an unknown name.
float* controlByName(VehicleControls& c, const std::string& name);
const char* const* controlNames();  // null-terminated

// What on-screen controls hold this frame. Each on-screen scheme writes its own slot
// (DrivingButtons, TouchInputCanvas); the slots add up.
using ScreenControls = VehicleControls;
enum class ScreenSlot { DrivingButtons, TouchCanvas, Count };

// Which keys and sticks do what, per vehicle form (the README's Controls table). Any is
// every mapping at once, for before a vehicle has been steered.
enum class ControlProfile { Any, Bike, Aircraft, Helicopter };
const char* controlProfileName(ControlProfile profile);
void setControlProfile(Engine& engine, ControlProfile profile);
ControlProfile controlProfile(Engine& engine);

// The mapping from devices to controls, without side effects (tests call it directly).
// Keys always count; the mode decides what the pointer, the pad stick and tilt mean.
// Any takes the bike's throttle, brake and steering, the aircraft's pitch, roll and yaw and
// the helicopter's collective.
VehicleControls mapControls(const Input& input, MobileInputMode mode, const ScreenControls& screen,
                            ControlProfile profile = ControlProfile::Any,
                            const Bindings& bindings = defaultBindings());

// The player's controls this frame: the device mapping, then whatever the driver holds
// (`input NAME VALUE`) on top.
const VehicleControls& playerControls(Engine& engine);

// The driver's held values; std::nullopt lets the devices decide again.
void holdControl(Engine& engine, const std::string& name, std::optional<float> value);
void setScreenControls(Engine& engine, ScreenSlot slot, const ScreenControls& screen);

// A hold over every source of a vehicle's controls (keys, pad, screen, driver, autopilot),
// kept while `shown` is active in the hierarchy (a dialog): Still gives the vehicle no
// input at all, Cruise flies it on level at a steady cruise (the level is over). The hold
// ends when the object hides or goes, or at `releaseControls`.
enum class ControlHold { None, Still, Cruise };
void holdControlsWhile(Engine& engine, const Object& shown, ControlHold kind);
void releaseControls(Engine& engine);
ControlHold controlHold(Engine& engine);

// The player's pitch from keys, pad and screen turned round ("invert pitch").
void setPitchInverted(Engine& engine, bool inverted);
bool pitchInverted(Engine& engine);

// The vehicle form changed (bike to aircraft, say): a control that is held now acts in the
// new form only after it has been let go, so Up held for throttle does not dive the jet.
void latchHeldControls(Engine& engine);

}  // namespace sky::kit
