#pragma once
#include <memory>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneLibrary.h"

namespace sky::app {

// Makes the engine for a run and starts the first scene.
std::unique_ptr<Engine> startGame(const Options& options);

// `--check-scenes`: every scene and template, and the game's own config (config/game.json
// must be an object whose firstScene, "Start" when not given, names a scene).
std::vector<BuildIssue> checkGame(SceneLibrary& library);

}  // namespace sky::app
