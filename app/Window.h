#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context. Before each frame it turns
// the window's events into the engine's input (keys, mouse taps, gamepads, Escape as the
// back key, F11 fullscreen, focus as the application pause); after each frame it draws
// the world and every canvas and shows the picture.
#include <filesystem>
#include <memory>
#include <string>

#include "app/InputRouter.h"
#include "engine/Engine.h"

namespace sky {
class GlRenderer;
struct RenderStats;
class UiRenderer;
class MixerBackend;
}  // namespace sky

namespace sky::app {

struct WindowConfig {
    int width = 1280, height = 720;
    bool vsync = true;
    bool fullscreen = false;
    std::filesystem::path assetDir;
    std::filesystem::path screenshotDir;
    // A player's window pauses when it loses focus; a scripted one plays on regardless,
    // so a run is the same whichever window has the focus.
    bool pauseOnFocusLoss = true;
};

class GameWindow : public FramePresenter {
  public:
    // nullptr with `error` set when there is no display or no GL 3.3 context. The window
    // must outlive every engine it presents (it owns their sound).
    static std::unique_ptr<GameWindow> open(const WindowConfig& config, std::string& error);
    ~GameWindow() override;

    void beforeFrame(Engine& engine) override;
    void afterFrame(Engine& engine) override;

    // Writes the last drawn frame to DIR/NAME.png (and with `worldToo` the world alone,
    // without any canvas, to DIR/NAME.world.png); false with `error` set.
    bool screenshot(const std::string& name, std::string& error, bool worldToo = false);
    const std::filesystem::path& screenshotDir() const { return config_.screenshotDir; }
    UiRenderer& uiRenderer() { return *ui_; }

    int width() const { return w_; }
    int height() const { return h_; }
    void resize(int w, int h);
    void setFullscreen(bool on);
    bool closed() const { return closed_; }
    // Whether sound is heard (an audio device was found).
    bool hasSound() const { return audio_ != nullptr; }

    // Time spent in the last frame's world and UI passes (seconds), for the benchmark.
    // Measuring waits for the GPU after each pass, which slows the frame a little.
    void setMeasuring(bool on);
    double worldSeconds() const { return worldSeconds_; }
    double uiSeconds() const { return uiSeconds_; }
    const RenderStats& renderStats() const;

    // The window of this run, if there is one (the driver's `shot` uses it).
    static GameWindow* current();

  private:
    explicit GameWindow(const WindowConfig& config);
    void draw(Engine& engine, bool ui = true);
    bool capture(const std::filesystem::path& path);

    WindowConfig config_;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    InputRouter router_;
    std::unique_ptr<GlRenderer> world_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<MixerBackend> audio_;
    int w_ = 0, h_ = 0;
    bool closed_ = false;
    bool fullscreen_ = false;
    double worldSeconds_ = 0, uiSeconds_ = 0;
    bool measuring_ = false;
};

}  // namespace sky::app
