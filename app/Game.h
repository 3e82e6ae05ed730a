#pragma once
#include <memory>

#include "app/Options.h"
#include "engine/Engine.h"

namespace sky::app {

// Makes the engine for a run and starts the first scene.
std::unique_ptr<Engine> startGame(const Options& options);

}  // namespace sky::app
