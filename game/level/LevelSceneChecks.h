#pragma once

namespace level {
// Adds the level's scene expectations to `skyshift --check-scenes`: ring containers that
// match their counts, rings, ramps and coins built as the course components expect, the
// "Player" collider two levels below every vehicle root, one object per looked-up tag.
void registerLevelSceneChecks();
}  // namespace level
