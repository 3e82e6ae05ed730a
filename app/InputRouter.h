#pragma once
// Turns SDL events into the engine's input: keys by name, Escape (and the phone back
// key) as the back key, mouse clicks and touches as taps on the UI, the first game
// controller's sticks and buttons, focus as the application pause. The window owns one;
// tests feed it events they build.
#include <SDL.h>

#include <functional>

#include "engine/Engine.h"

namespace sky::app {

class InputRouter {
  public:
    // `screen` is the drawable size in pixels; `pointScale` turns window points into pixels.
    void handle(const SDL_Event& e, Engine& engine, Vec2 screen, Vec2 pointScale = {1, 1});

    // Called for F11, and when the window should close.
    std::function<void()> onToggleFullscreen;
    std::function<void()> onClose;
    // Called as focus goes and comes back (the window pauses and resumes sound).
    std::function<void(bool paused)> onPause;

    // The controller whose events count (SDL joystick instance id), -1 for none. The
    // window opens controllers as they are plugged in and sets this.
    void adoptController(int instanceId, Engine& engine);
    void dropController(Engine& engine);
    int controller() const { return padId_; }
    void* openedController() const { return pad_; }

  private:
    int padId_ = -1;
    void* pad_ = nullptr;  // SDL_GameController* the window opened, or null in tests
    bool focused_ = true;
};

}  // namespace sky::app
