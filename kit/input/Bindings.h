#pragma once
// Which keys and pad inputs do what, per vehicle form: the README's Controls table as data,
// so a player can change it. Read from bindings.txt in the data folder when there is one:
//
//   # comments start with '#'
//   bike.throttle = up, w, pad:righttrigger
//
// one action a line; the keys are the names Input reads ("up", "w", "space", "shift",
// "f1"...) and pad inputs are "pad:" + a button ("a", "x", "y", "leftshoulder", "dpadup",
// ...), a trigger ("lefttrigger", "righttrigger") or half of a stick ("leftx-", "lefty+",
// "rightx-", ...). Names are read without regard to case. An action not in the file keeps
// its default; a line that cannot be used is reported with its number and left out.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {
class Engine;
class Input;
}  // namespace sky

namespace sky::kit {

enum class Action {
    BikeThrottle,
    BikeBrake,
    BikeLeft,
    BikeRight,
    AircraftNoseDown,
    AircraftNoseUp,
    AircraftRollLeft,
    AircraftRollRight,
    AircraftYawLeft,
    AircraftYawRight,
    AircraftFaster,
    AircraftSlower,
    HeliNoseDown,
    HeliNoseUp,
    HeliRollLeft,
    HeliRollRight,
    HeliYawLeft,
    HeliYawRight,
    HeliUp,
    HeliDown,
    Count
};
inline constexpr size_t kActionCount = size_t(Action::Count);

const char* actionName(Action a);   // "bike.throttle", as the file writes it
const char* actionLabel(Action a);  // "Throttle", as the Keys panel shows it
std::optional<Action> actionByName(std::string_view name);

// One key or pad input an action is bound to.
struct BoundInput {
    std::string key;     // a keyboard key, or empty for a pad input
    int padButton = -1;  // a GamepadButton
    int padAxis = -1;    // a GamepadAxis; sticks count one half, `sign` says which
    float sign = 1;

    bool isPad() const { return key.empty(); }
    std::string name() const;  // as the file writes it: "up", "pad:a", "pad:leftx-"
    // 0..1: a key or button held, a trigger's travel, a stick's push to this side.
    float value(const Input& in) const;
    bool operator==(const BoundInput&) const = default;
};

// A key or pad input by its name; nullopt for an unknown or reserved name (`why` says
// which: Escape, F11 and the pad's B and Back keep their own jobs).
std::optional<BoundInput> inputByName(std::string_view name, std::string* why = nullptr);

using Bindings = std::array<std::vector<BoundInput>, kActionCount>;
const Bindings& defaultBindings();

struct BindingProblem {
    int line = 0;
    std::string why;
};
struct ParsedBindings {
    Bindings bindings;
    std::vector<BindingProblem> problems;
    int actionsSet = 0;
};
// Actions not named keep theirs from `base`. A line naming some unknown inputs keeps the
// rest; one naming none that can be used leaves the action as it was.
ParsedBindings parseBindings(std::string_view text, const Bindings& base = defaultBindings());
// Every action, one a line, in the file's own format.
std::string writeBindings(const Bindings& bindings);

// The keys of an action for a label: "Up, W" ("-" when it has none).
std::string keysLabel(const std::vector<BoundInput>& inputs, const char* separator = ", ");

// The engine's bindings (the defaults until loaded or changed).
const Bindings& bindings(Engine& engine);
void setBindings(Engine& engine, const Bindings& bindings);
inline constexpr const char* kBindingsFile = "bindings.txt";
std::filesystem::path bindingsPath(Engine& engine);
// Reads the data folder's bindings file, when there is one; each bad line is logged.
void loadBindings(Engine& engine);
// Writes the current bindings to the data folder's file, atomically. False (logged) when
// the disk refused.
bool saveBindings(Engine& engine);

}  // namespace sky::kit
