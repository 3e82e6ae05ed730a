#pragma once
// Where the game wants the autopilot to go: on the ground, the target of the ground arrow
// (with no arrow shown: the tutorial's next stunt ramp, else the base the chosen part takes
// off from); in the air, the running mode's next ring.
#include <optional>

#include "engine/core/Transform.h"
#include "kit/autopilot/Autopilot.h"

namespace sky::app {

std::optional<kit::AutopilotTarget> gameAutopilotTarget(Engine& engine, const kit::VehicleState& s);
// Where to aim to ride over a ramp along its forward axis from where the bike is.
Vec3 rampApproach(const Pose& ramp, const Vec3& bike);
// Hands the provider above to the engine's autopilot.
void installGameAutopilot(Engine& engine);

}  // namespace sky::app
