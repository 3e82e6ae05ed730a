#pragma once
// The one control struct every vehicle reads, and the player's copy of it. Who fills it
// (keys, on-screen buttons, wheel, joystick, tilt, the driver, the autopilot) is kept
// apart from the vehicles.
#include <optional>
#include <string>

namespace sky {
class Engine;
class Input;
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

// The mapping from devices to controls, without side effects (tests call it directly).
// Keys always count; the mode decides what the pointer, the pad stick and tilt mean.
VehicleControls mapControls(const Input& input, MobileInputMode mode, const ScreenControls& screen);

// The player's controls this frame: the device mapping, then whatever the driver holds
// (`input NAME VALUE`) on top.
const VehicleControls& playerControls(Engine& engine);

// The driver's held values; std::nullopt lets the devices decide again.
void holdControl(Engine& engine, const std::string& name, std::optional<float> value);
void setScreenControls(Engine& engine, ScreenSlot slot, const ScreenControls& screen);

}  // namespace sky::kit
