#pragma once
// Small steps the take-off zones, the transformation sequences and the blasts share.
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Object.h"

namespace sky {
class Engine;
class Component;
}  // namespace sky

namespace takeoff {

// "PartAttached" as stored; only 0, 1 and 2 name a part kind.
int partAttached(sky::Engine& engine);
bool knownPart(int part);
// The line written once when a damaged or edited store holds no part kind.
void reportUnknownPart(const sky::Component& who, int part);

int selectedMode(sky::Engine& engine);

// Position, then rotation, copied from `from` in world space.
void moveToPose(sky::Object& o, const sky::Object& from);
// Raises the object's world position by h at once.
void lift(sky::Object& o, float h);
// A copy of the template at the pose of `at`; a template that cannot be built is a scene error.
sky::Object& spawnAt(sky::Engine& engine, const sky::TemplateRef& templ, const sky::Object& at);

}  // namespace takeoff

namespace takeoff {
// Calls activateLevelCheckPoints on the running mode: "SelectedMode" is read afresh for each
// of the three tests (0 tutorial, 1 free, 2 career); any other value activates none.
void activateModeCheckPoints(sky::Engine& engine);
// The fade that the transformations' routines outlive their bike with, started on the
// black screen's own ImageFade.
void startImageFade(sky::Object& blackscreen, bool fadeAway);
}  // namespace takeoff
