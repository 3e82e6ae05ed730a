#include "app/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/Log.h"

namespace sky::app {

std::unique_ptr<GameWindow> openWindowFor(const Options& options) {
    if (options.headless) return nullptr;
    // Without a display SDL falls back to drivers that draw nowhere, and the game would
    // run unseen until killed: a machine without a display gets the headless demo.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        log::info("No display (neither DISPLAY nor WAYLAND_DISPLAY is set); playing headless");
        return nullptr;
    }
    WindowConfig wc;
    wc.width = options.windowWidth;
    wc.height = options.windowHeight;
    wc.fullscreen = options.fullscreen;
    wc.assetDir = options.assetDir;
    wc.screenshotDir = options.screenshotDir;
    // A script runs as fast as it can draw; a player gets vsync.
    wc.vsync = options.script.empty();
    wc.pauseOnFocusLoss = options.script.empty();
    std::string error;
    auto w = GameWindow::open(wc, error);
    if (!w) log::warning("No window: " + error + "; playing headless");
    return w;
}

int playInWindow(Engine& engine, GameWindow& window) {
    engine.setPresenter(&window);
    auto last = std::chrono::steady_clock::now();
    while (!window.closed() && !engine.platform().quitRequested()) {
        auto now = std::chrono::steady_clock::now();
        // A stall (a dragged window, a debugger) counts as one long frame, not a jump.
        double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
        last = now;
        engine.frame(dt);
    }
    engine.setPresenter(nullptr);
    return 0;
}

}  // namespace sky::app
