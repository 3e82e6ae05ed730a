#include "app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/audio/MixerBackend.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UiLayout.h"

#include <png.h>

#include <cstdio>

namespace sky::app {
namespace {

GameWindow* g_current = nullptr;
Engine* g_lastEngine = nullptr;

// The key names the game reads (engine/core/Input.h).
std::string keyName(SDL_Keycode k) {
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
            return "";
    }
}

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

bool writePng(const std::filesystem::path& path, int w, int h, const std::vector<unsigned char>& rgba) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false;  // survives the error jump
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + size_t(y) * w * 4);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

}  // namespace

GameWindow* GameWindow::current() {
    return g_current;
}

GameWindow::GameWindow(const WindowConfig& config) : config_(config) {}

std::unique_ptr<GameWindow> GameWindow::open(const WindowConfig& config, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<GameWindow> w(new GameWindow(config));
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* win = SDL_CreateWindow("Skyshift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       config.width, config.height, flags);
    if (!win) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->window_ = win;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->context_ = ctx;
    SDL_GL_MakeCurrent(win, ctx);
    // Vsync keeps the frame steady; adaptive first, plain when the driver has no such mode.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    SDL_GL_GetDrawableSize(win, &w->w_, &w->h_);
    w->world_ = std::make_unique<GlRenderer>(config.assetDir / "models");
    w->ui_ = std::make_unique<UiRenderer>(config.assetDir);
    if (!w->world_->init(error) || !w->ui_->init(error)) {
        error = "the renderer cannot start: " + error;
        return nullptr;
    }
    if (config.fullscreen) w->setFullscreen(true);
    std::string audioError;
    w->audio_ = MixerBackend::open(audioError);
    if (!w->audio_) log::warning("No sound: " + audioError);
    g_current = w.get();
    log::info(std::string("Window open: ") + std::to_string(w->w_) + "x" + std::to_string(w->h_) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

GameWindow::~GameWindow() {
    if (g_current == this) g_current = nullptr;
    g_lastEngine = nullptr;
    audio_.reset();
    if (context_) {
        ui_.reset();
        world_.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void GameWindow::resize(int w, int h) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), w, h);
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w_, &h_);
}

void GameWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) ==
        0)
        fullscreen_ = on;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w_, &h_);
}

void GameWindow::beforeFrame(Engine& engine) {
    Input& in = engine.input();
    if (audio_ && engine.audio().backend() != audio_.get()) engine.audio().setBackend(audio_.get());
    SDL_Window* win = static_cast<SDL_Window*>(window_);
    // Mouse coordinates are in window points; the layout is in drawable pixels.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win, &ww, &wh);
    float sx = ww > 0 ? float(w_) / float(ww) : 1, sy = wh > 0 ? float(h_) / float(wh) : 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                engine.platform().quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    SDL_GL_GetDrawableSize(win, &w_, &h_);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                    focused_ = false;
                    if (audio_) audio_->pauseAll(true);
                    engine.setApplicationPaused(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                    focused_ = true;
                    if (audio_) audio_->pauseAll(false);
                    engine.setApplicationPaused(false);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Keycode k = e.key.keysym.sym;
                if (down && !e.key.repeat) {
                    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) in.queueBack();
                    if (k == SDLK_F11) setFullscreen(!fullscreen_);
                }
                std::string name = keyName(k);
                if (!name.empty()) in.setHeld(name, down);
                break;
            }
            case SDL_MOUSEMOTION:
                in.setMousePosition({e.motion.x * sx, e.motion.y * sy});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events below
                int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                Vec2 p{e.button.x * sx, e.button.y * sy};
                in.setMousePosition(p);
                in.setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                if (b == 0 && e.type == SDL_MOUSEBUTTONDOWN) tapAt(engine, {float(w_), float(h_)}, p);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                Vec2 p{e.tfinger.x * float(w_), e.tfinger.y * float(h_)};
                in.setMousePosition(p);
                in.setMouseButton(0, e.type == SDL_FINGERDOWN);
                if (e.type == SDL_FINGERDOWN) tapAt(engine, {float(w_), float(h_)}, p);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (!pad_) {
                    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                        pad_ = c;
                        padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                        in.setGamepadConnected(true);
                        log::info(std::string("Gamepad connected: ") + SDL_GameControllerName(c));
                    }
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (pad_ && e.cdevice.which == padId_) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
                    pad_ = nullptr;
                    padId_ = -1;
                    in.setGamepadConnected(false);
                    log::info("Gamepad disconnected");
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                GamepadButton b;
                if (e.cbutton.which == padId_ && padButton(e.cbutton.button, b))
                    in.setGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                GamepadAxis a;
                if (e.caxis.which == padId_ && padAxis(e.caxis.axis, a))
                    in.setGamepadAxis(a, e.caxis.value / 32767.0f);
                break;
            }
            default:
                break;
        }
    }
    in.setScreenSize({float(w_), float(h_)});
}

void GameWindow::draw(Engine& engine) {
    auto t0 = std::chrono::steady_clock::now();
    world_->drawWorld(engine, w_, h_);
    auto t1 = std::chrono::steady_clock::now();
    ui_->begin(w_, h_);
    ui_->drawCanvases(engine);
    ui_->end();
    auto t2 = std::chrono::steady_clock::now();
    worldSeconds_ = std::chrono::duration<double>(t1 - t0).count();
    uiSeconds_ = std::chrono::duration<double>(t2 - t1).count();
}

void GameWindow::afterFrame(Engine& engine) {
    g_lastEngine = &engine;
    draw(engine);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

bool GameWindow::screenshot(const std::string& name, std::string& error) {
    if (config_.screenshotDir.empty()) {
        error = "no screenshot folder: start with --screenshot-dir DIR";
        return false;
    }
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        error = "'" + name + "' is not a plain file name";
        return false;
    }
    if (!g_lastEngine) {
        error = "no frame drawn yet";
        return false;
    }
    // The back buffer is undefined after a swap: draw the frame again and read it.
    draw(*g_lastEngine);
    glFinish();
    std::vector<unsigned char> px(size_t(w_) * h_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom to top; the file's top to bottom. Every pixel opaque.
    std::vector<unsigned char> flipped(px.size());
    for (int y = 0; y < h_; ++y)
        std::memcpy(flipped.data() + size_t(y) * w_ * 4, px.data() + size_t(h_ - 1 - y) * w_ * 4,
                    size_t(w_) * 4);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::error_code ec;
    std::filesystem::create_directories(config_.screenshotDir, ec);
    auto path = config_.screenshotDir / (name + ".png");
    if (!writePng(path, w_, h_, flipped)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace sky::app
