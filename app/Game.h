#pragma once
#include <memory>

#include "app/Options.h"
#include "engine/Engine.h"

namespace sky::app {

// Makes the engine for a run and starts the first scene.
std::unique_ptr<Engine> startGame(const Options& options);
// The first scene's name, from assets/config/game.json ("firstScene").
std::string firstSceneName(const std::filesystem::path& assetDir);

}  // namespace sky::app
