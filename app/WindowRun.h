#pragma once
#include <memory>

#include "app/Options.h"
#include "app/Window.h"

namespace sky::app {

// Opens the window for a run unless it is headless; null (with a log line saying why)
// where there is no display.
std::unique_ptr<GameWindow> openWindowFor(const Options& options);

// Plays in the window on the real clock until it is closed or the game quits.
int playInWindow(Engine& engine, GameWindow& window);

}  // namespace sky::app
