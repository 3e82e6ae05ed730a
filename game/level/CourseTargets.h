#pragma once
// The course rules the autopilot follows; the autopilot (kit) knows no game and asks the
// provider installed here where to go. On the ground: the target of the ground arrow (with
// no arrow shown, the tutorial's next stunt ramp, else the base the chosen part takes off
// from); in the air: the running mode's next ring.
#include <optional>

#include "engine/core/Transform.h"
#include "kit/autopilot/Autopilot.h"

namespace level {

std::optional<sky::kit::AutopilotTarget> courseTarget(sky::Engine& engine, const sky::kit::VehicleState& s);
// Where to aim to ride over a ramp along its forward axis from where the bike is.
sky::Vec3 rampApproach(const sky::Pose& ramp, const sky::Vec3& bike);
// Hands courseTarget to the engine's autopilot.
void installCourseAutopilot(sky::Engine& engine);

}  // namespace level
