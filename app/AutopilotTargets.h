#pragma once
// Where the game wants the autopilot to go: on the ground, the target of the ground arrow;
// in the air, the running mode's next ring.
#include <optional>

#include "kit/autopilot/Autopilot.h"

namespace sky::app {

std::optional<kit::AutopilotTarget> gameAutopilotTarget(Engine& engine, kit::VehicleKind kind);
// Hands the provider above to the engine's autopilot.
void installGameAutopilot(Engine& engine);

}  // namespace sky::app
