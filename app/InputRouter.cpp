/*
 * Translates one SDL event at a time into calls on the engine's Input, and passes focus changes
 * and closing to both the engine and the owner's callbacks. Key and pad codes go through lookup
 * functions first, and a code they do not know sets no key, button or axis. Pointer events are
 * converted to pixels, then update the position, the button and last the UI tap. Between events
 * the router remembers which controller counts and whether the window has focus, and both decide
 * what later events may do.
 */
#include "app/InputRouter.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/UiLayout.h"

namespace sky::app {
namespace {

// The key names the game reads (engine/core/Input.h).
std::string keyName(SDL_Keycode k) {
    // SDL numbers its letter keys in one unbroken run, so an offset is enough: SDLK_d is 3 past
    // SDLK_a and gives "d". Digits and F1 to F12 work the same way, with F5 at offset 4 giving
    // "f5".
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_SPACE:
            return "space";
        // Left and right modifiers share one name, so game code reading by name cannot tell them
        // apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "shift";
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return "ctrl";
        case SDLK_LALT:
        case SDLK_RALT:
            return "alt";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_TAB:
            return "tab";
        case SDLK_ESCAPE:
            return "escape";
        default:
            // The empty name means "not a key the game reads"; `handle` tests for it before
            // calling setHeld.
            return "";
    }
}

// `out` is written only when the result is true, so a caller must test the result before using it.
bool padButton(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DpadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        default:
            return false;
    }
}

// Keeps the same contract as `padButton`. The triggers are axes here, not buttons, because SDL
// reports them as axis motion.
bool padAxis(Uint8 a, GamepadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::TriggerLeft;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::TriggerRight;
            return true;
        default:
            return false;
    }
}

}  // namespace

void InputRouter::adoptController(int instanceId, Engine& engine) {
    padId_ = instanceId;
    // SDL instance ids start at 0, so 0 is a real controller and only a negative id means none.
    engine.input().setGamepadConnected(instanceId >= 0);
}

void InputRouter::dropController(Engine& engine) {
    // `pad_` is null when a controller was adopted by id alone, and then there is nothing to
    // close. Resetting both fields afterwards lets the next plugged-in device be taken.
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    pad_ = nullptr;
    padId_ = -1;
    engine.input().setGamepadConnected(false);
}

void InputRouter::handle(const SDL_Event& e, Engine& engine, Vec2 screen, Vec2 scale) {
    Input& in = engine.input();
    switch (e.type) {
        case SDL_QUIT:
            if (onClose) onClose();
            engine.platform().quit();
            break;
        case SDL_WINDOWEVENT:
            // The `focused_` test keeps pause and resume in pairs: a second focus loss in a row
            // does nothing, and neither does a gain without a loss before it.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                focused_ = false;
                if (onPause) onPause(true);
                engine.setApplicationPaused(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                focused_ = true;
                if (onPause) onPause(false);
                engine.setApplicationPaused(false);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            // Holding a key makes SDL send repeated key-downs. Skipping them here gives one back
            // press or one fullscreen toggle per physical press.
            if (down && !e.key.repeat) {
                if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) in.queueBack();
                if (k == SDLK_F11 && onToggleFullscreen) onToggleFullscreen();
            }
            // Escape gets here too, so it is held as "escape" besides queueing back; the phone
            // back key has no name and only queues.
            std::string name = keyName(k);
            if (!name.empty()) in.setHeld(name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events come in window points: with a scale of 2, point (100, 50) becomes pixel
            // (200, 100).
            in.setMousePosition({e.motion.x * scale.x, e.motion.y * scale.y});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse click; without this test one touch would tap
            // twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events below
            // Left is 0, right is 1, and every other button, the middle one included, counts as 2.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            Vec2 p{e.button.x * scale.x, e.button.y * scale.y};
            in.setMousePosition(p);
            in.setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            if (b == 0 && e.type == SDL_MOUSEBUTTONDOWN) tapAt(engine, screen, p);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // drawable size and not by `scale`: 0.5 across 1280 pixels is 640.
            Vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
            in.setMousePosition(p);
            in.setMouseButton(0, e.type == SDL_FINGERDOWN);
            if (e.type == SDL_FINGERDOWN) tapAt(engine, screen, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Hot-plug: the first controller plugged in is the one played with.
            if (padId_ < 0) {
                // For an added device `which` is a device index, while the later events carry an
                // instance id, hence the conversion two lines down. If opening fails, `padId_`
                // stays -1 and the next device added is tried.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    pad_ = c;
                    adoptController(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)), engine);
                    log::info(std::string("Gamepad connected: ") + SDL_GameControllerName(c));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (padId_ >= 0 && e.cdevice.which == padId_) {
                dropController(engine);
                log::info("Gamepad disconnected");
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            // `padButton` comes last in the test, so `b` has a value whenever the call below runs.
            if (padId_ >= 0 && e.cbutton.which == padId_ && padButton(e.cbutton.button, b))
                in.setGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis a;
            // SDL axis values run from -32768 to 32767, so dividing gives 1 at one end and about
            // -1.00003 at the other.
            if (padId_ >= 0 && e.caxis.which == padId_ && padAxis(e.caxis.axis, a))
                in.setGamepadAxis(a, e.caxis.value / 32767.0f);
            break;
        }
        default:
            break;
    }
}

}  // namespace sky::app
