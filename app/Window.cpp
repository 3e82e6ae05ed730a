/*
 * Opens an SDL window with an OpenGL context and connects it to the engine. In each frame,
 * beforeFrame hands the polled events to the input router and tells the engine the drawable size,
 * then afterFrame renders the world, lays the UI over it and swaps the buffers. Screenshots redraw
 * the engine presented last, read the pixels back and encode them with libpng, so they need one
 * presented frame first. Drawing, input and capture share w_ and h_, which hold drawable pixels.
 * The context has to exist before the renderers are made and until they are gone.
 */
#include "app/Window.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/audio/MixerBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UiLayout.h"
#include "game/sounds/GameSounds.h"

#include <png.h>

#include <cstdio>

namespace sky::app {
namespace {

// Set at the end of a successful open and cleared by that window's destructor, so current() does
// not return a window still being built.
GameWindow* g_current = nullptr;
// The engine of the latest afterFrame, not owned; screenshot takes no engine and redraws this one.
Engine* g_lastEngine = nullptr;

// Expects w * h * 4 bytes with the top row first. On an error libpng jumps back to setjmp, which
// then returns nonzero: the block is skipped, ok stays false, and the cleanup below still runs.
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
    // fclose flushes the buffered bytes, so a full disk may show up only here. It stands before ok
    // in the condition so that the file is closed after a failed encode too.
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
#if defined(__EMSCRIPTEN__)
    // The page's canvas: WebGL2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL applies these attributes when the window and context are created, so they all have to be
    // set before SDL_CreateWindow.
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
    // Stored at once: from here on an early return lets the destructor destroy the window and shut
    // the subsystems down.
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
    // Both renderers are started with the context already current. A failing init leaves its
    // reason in error, which gets a prefix below.
    w->world_ = std::make_unique<GlRenderer>(config.assetDir / "models");
    w->ui_ = std::make_unique<UiRenderer>(config.assetDir);
    if (!w->world_->init(error) || !w->ui_->init(error)) {
        error = "the renderer cannot start: " + error;
        return nullptr;
    }
    if (config.fullscreen) w->setFullscreen(true);
    // The callbacks keep a plain pointer. It stays valid after the return, because moving the
    // unique_ptr does not move the window, and the router holding them is a member of that window.
    GameWindow* self = w.get();
    w->router_.onToggleFullscreen = [self] { self->setFullscreen(!self->fullscreen_); };
    w->router_.onClose = [self] { self->closed_ = true; };
    w->router_.onPause = [self](bool paused) {
        if (self->audio_) self->audio_->pauseAll(paused);
    };
    std::string audioError;
    // Sound is optional: a failed open leaves audio_ null and the window still opens, so code
    // using audio_ has to test it first.
    w->audio_ = MixerBackend::open(audioError);
    if (!w->audio_)
        log::warning("No sound: " + audioError);
    else
        w->audio_->setRecipes(gameSounds());
    g_current = w.get();
    log::info(std::string("Window open: ") + std::to_string(w->w_) + "x" + std::to_string(w->h_) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

// Tears down in dependency order: the renderers go while the GL context still exists, then the
// context, then the window it was made for, and the SDL subsystems last. Without a context no
// renderer was ever made.
GameWindow::~GameWindow() {
    if (g_current == this) g_current = nullptr;
    g_lastEngine = nullptr;
    audio_.reset();
    if (context_) {
        ui_.reset();
        world_.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (router_.openedController())
        SDL_GameControllerClose(static_cast<SDL_GameController*>(router_.openedController()));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// Makes draw wait for the GPU after each pass and passes the setting on to the world renderer.
void GameWindow::setMeasuring(bool on) {
    measuring_ = on;
    world_->setMeasuring(on);
}

const RenderStats& GameWindow::renderStats() const {
    return world_->stats();
}

void GameWindow::resize(int w, int h) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), w, h);
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w_, &h_);
}

void GameWindow::setFullscreen(bool on) {
    // fullscreen_ changes only when SDL accepts the switch, so the toggle callback starts from the
    // real state. The drawable size is read again either way.
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) ==
        0)
        fullscreen_ = on;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w_, &h_);
}

void GameWindow::beforeFrame(Engine& engine) {
    Input& in = engine.input();
    // An engine gets the backend at its first frame in this window; the comparison avoids setting
    // it again on later frames.
    if (audio_ && engine.audio().backend() != audio_.get()) engine.audio().setBackend(audio_.get());
    SDL_Window* win = static_cast<SDL_Window*>(window_);
    // Mouse coordinates are in window points; the layout is in drawable pixels.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win, &ww, &wh);
    // For example, a window 1280 points wide with a 2560 pixel drawable gives sx = 2, so a click
    // at x = 100 lies at pixel 200. A zero window size falls back to a scale of 1.
    float sx = ww > 0 ? float(w_) / float(ww) : 1, sy = wh > 0 ? float(h_) / float(wh) : 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            SDL_GL_GetDrawableSize(win, &w_, &h_);
        // With pauseOnFocusLoss off, focus events are dropped here and never reach the router;
        // other window events still do.
        if (!config_.pauseOnFocusLoss && e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
            continue;
        router_.handle(e, engine, {float(w_), float(h_)}, {sx, sy});
    }
    // Set after the event loop, so a resize handled in this frame already counts.
    in.setScreenSize({float(w_), float(h_)});
}

// Renders into the back buffer without swapping, which lets capture read the result. Unless
// measuring_ is on, the two times cover mainly the issuing of GL commands, as the GPU may still be
// working. Each call overwrites both times, including the redraws for a screenshot.
void GameWindow::draw(Engine& engine, bool ui) {
    auto t0 = std::chrono::steady_clock::now();
    world_->drawWorld(engine, w_, h_);
    if (measuring_) glFinish();
    auto t1 = std::chrono::steady_clock::now();
    if (ui) {
        ui_->begin(w_, h_);
        ui_->drawCanvases(engine);
        ui_->end();
    }
    if (measuring_) glFinish();
    auto t2 = std::chrono::steady_clock::now();
    worldSeconds_ = std::chrono::duration<double>(t1 - t0).count();
    uiSeconds_ = std::chrono::duration<double>(t2 - t1).count();
}

void GameWindow::afterFrame(Engine& engine) {
    g_lastEngine = &engine;
    draw(engine);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// Reads the framebuffer as it stands, so it has to follow a draw with no swap between.
bool GameWindow::capture(const std::filesystem::path& path) {
    glFinish();
    std::vector<unsigned char> px(size_t(w_) * h_ * 4);
    // Rows are packed without padding, as the buffer size and the w_ * 4 row stride below assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom to top; the file's top to bottom. Every pixel opaque.
    std::vector<unsigned char> flipped(px.size());
    // With h_ = 720, output row 0 is copied from GL row 719 and row 719 from GL row 0.
    for (int y = 0; y < h_; ++y)
        std::memcpy(flipped.data() + size_t(y) * w_ * 4, px.data() + size_t(h_ - 1 - y) * w_ * 4,
                    size_t(w_) * 4);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return writePng(path, w_, h_, flipped);
}

bool GameWindow::screenshot(const std::string& name, std::string& error, bool worldToo) {
    if (config_.screenshotDir.empty()) {
        error = "no screenshot folder: start with --screenshot-dir DIR";
        return false;
    }
    // The name becomes part of a path, so separators and any ".." are refused: "menu" passes,
    // while "a/b" and "a..b" do not.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        error = "'" + name + "' is not a plain file name";
        return false;
    }
    if (!g_lastEngine) {
        error = "no frame drawn yet";
        return false;
    }
    std::error_code ec;
    // The error code keeps this from throwing; if the folder cannot be made, opening the file in
    // capture fails and is reported there.
    std::filesystem::create_directories(config_.screenshotDir, ec);
    // The back buffer is undefined after a swap: draw the frame again and read it.
    auto path = config_.screenshotDir / (name + ".png");
    draw(*g_lastEngine);
    if (!capture(path)) {
        error = "cannot write " + path.string();
        return false;
    }
    if (worldToo) {
        auto wpath = config_.screenshotDir / (name + ".world.png");
        // Draws once more without the canvases. If this second capture fails, the first file is
        // already written and stays.
        draw(*g_lastEngine, false);
        if (!capture(wpath)) {
            error = "cannot write " + wpath.string();
            return false;
        }
    }
    return true;
}

}  // namespace sky::app
