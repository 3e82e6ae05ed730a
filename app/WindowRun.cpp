#include "app/WindowRun.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/UiLayout.h"

namespace sky::app {

std::unique_ptr<GameWindow> openWindowFor(const Options& options) {
    if (options.headless) return nullptr;
        // Without a display SDL falls back to drivers that draw nowhere, and the game would
        // run unseen until killed: a machine without a display gets the headless demo.
#if defined(__EMSCRIPTEN__)
    // A page has its canvas; node has no document.
    if (!EM_ASM_INT({ return typeof document != 'undefined' ? 1 : 0; })) {
        log::info("No display (no page to draw on); playing headless");
        return nullptr;
    }
#else
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        log::info("No display (neither DISPLAY nor WAYLAND_DISPLAY is set); playing headless");
        return nullptr;
    }
#endif
    WindowConfig wc;
    wc.width = options.windowWidth;
    wc.height = options.windowHeight;
    wc.fullscreen = options.fullscreen;
    wc.assetDir = options.assetDir;
    wc.screenshotDir = options.screenshotDir;
    // A script runs as fast as it can draw; a player gets vsync.
    wc.vsync = options.script.empty();
    // A replay plays what was recorded, focus or not.
    wc.pauseOnFocusLoss = options.script.empty() && options.replay.empty();
    std::string error;
    auto w = GameWindow::open(wc, error);
    if (!w) log::warning("No window: " + error + "; playing headless");
    return w;
}

namespace {

struct WindowLoop {
    Engine& engine;
    GameWindow& window;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    bool running() const { return !window.closed() && !engine.platform().quitRequested(); }

    void step() {
        auto now = std::chrono::steady_clock::now();
        // A stall (a dragged window, a debugger, a hidden tab) counts as one long frame,
        // not a jump.
        double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
        last = now;
        engine.frame(dt);
    }
};

#if defined(__EMSCRIPTEN__)
WindowLoop* g_loop = nullptr;
#endif

}  // namespace

#if defined(__EMSCRIPTEN__)
// For a test driving the page from outside, as a player's pointer would: where on the
// canvas (CSS pixels, origin top-left) the object at PATH is drawn, "X Y", or "" when it
// is not on screen; and the scene being played.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyshift_locate(const char* path) {
    static std::string answer;
    answer.clear();
    if (!g_loop) return answer.c_str();
    Engine& engine = g_loop->engine;
    Object* o = engine.scene().findPath(path);
    if (!o) o = engine.keptObjects().findPath(path);
    Vec2 screen{float(g_loop->window.width()), float(g_loop->window.height())};
    for (const UiElement& e : layoutUi(engine, screen)) {
        if (e.object != o || !o) continue;
        double css = emscripten_get_device_pixel_ratio();
        Vec2 c = e.rect.centre();
        answer = std::to_string(c.x / css) + " " + std::to_string(c.y / css);
        break;
    }
    return answer.c_str();
}

// The driver's setpref, for the same purpose: a test skips what other tests cover.
extern "C" EMSCRIPTEN_KEEPALIVE int skyshift_setpref(const char* key, int value) {
    return g_loop && g_loop->engine.prefs().write(key, value) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* skyshift_scene() {
    static std::string name;
    name = g_loop ? g_loop->engine.scene().name() : std::string();
    return name.c_str();
}
#endif

int playInWindow(Engine& engine, GameWindow& window) {
    engine.setPresenter(&window);
#if defined(__EMSCRIPTEN__)
    // The browser owns the loop: it calls a frame at each animation frame. This never
    // returns; the engine and the window live on with the page.
    g_loop = new WindowLoop{engine, window};
    emscripten_set_main_loop(
        [] {
            if (!g_loop->running()) {
                emscripten_cancel_main_loop();
                return;
            }
            g_loop->step();
        },
        0, 1);
#else
    WindowLoop loop{engine, window};
    while (loop.running()) loop.step();
#endif
    engine.setPresenter(nullptr);
    return 0;
}

}  // namespace sky::app
