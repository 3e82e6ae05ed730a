// Driver commands of the window.
//   shot NAME [world]  draws the current frame to DIR/NAME.png (DIR from --screenshot-dir);
//               with "world" also the world alone, without canvases, to NAME.world.png
//   rect D      prints where the object's rectangle is on screen: rect D X Y W H
//   tap D       taps the centre of the object's rectangle on screen, as a finger would:
//               whatever is on top there takes the tap (also headless, at 1280x720)
//   tap X Y     taps the window at pixel X, Y (origin top-left)
//   touch D | touch X Y | touch off  a finger held there from the next frame, until off
//   uicheck     prints what a player meets on the UI this frame, one item a line:
//                 ui window W H
//                 ui button X Y W H top|covered PATH  an interactable button; top when a tap
//                                                     at its centre reaches it
//                 ui pad X Y W H top|covered PATH     a drawn driving button
//                 ui label X Y W H TX TY TW TH PATH   a drawn label's box and its glyphs' box
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/Window.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "kit/input/DrivingButtons.h"

namespace sky::app {
namespace {

void shotCommand(Driver& d, const std::vector<std::string>& a) {
    if (a.size() == 2 && a[1] != "world") d.fail("usage: shot NAME [world]");
    GameWindow* w = GameWindow::current();
    if (!w) d.fail("shot needs the window: run without --headless, on a display, with --screenshot-dir DIR");
    std::string error;
    if (!w->screenshot(a[0], error, a.size() == 2)) d.fail("shot " + a[0] + ": " + error);
    d.print("shot " + (w->screenshotDir() / (a[0] + ".png")).string());
}

Vec2 screenSize() {
    if (GameWindow* w = GameWindow::current()) return {float(w->width()), float(w->height())};
    return {1280, 720};
}

bool number(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && *end == 0;
}

// drawstats N: plays N frames and prints the window's average world and UI pass times and
// the whole frame rate (benchmarks).
void drawstatsCommand(Driver& d, const std::vector<std::string>& a) {
    GameWindow* w = GameWindow::current();
    if (!w) d.fail("drawstats needs the window: run without --headless, on a display");
    int n = std::atoi(a[0].c_str());
    if (n <= 0 || n > 100000) d.fail("drawstats: N must be from 1 to 100000");
    w->setMeasuring(true);
    double world = 0, ui = 0;
    double passes[RenderStats::PassCount] = {};
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        d.step(1);
        world += w->worldSeconds();
        ui += w->uiSeconds();
        for (int p = 0; p < RenderStats::PassCount; ++p) passes[p] += w->renderStats().passMs[p];
    }
    double all = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    w->setMeasuring(false);
    const RenderStats& rs = w->renderStats();
    char line[300];
    std::snprintf(
        line, sizeof line,
        "drawstats frames %d %dx%d fps %.1f world_ms %.2f ui_ms %.2f quality %d draws %d triangles %d", n,
        w->width(), w->height(), n / all, world * 1000 / n, ui * 1000 / n, d.engine().render().qualityLevel,
        rs.drawCalls, rs.triangles);
    d.print(line);
    std::snprintf(line, sizeof line,
                  "drawstats world_steps_ms collect %.2f shadow %.2f opaque %.2f sky %.2f transparent %.2f "
                  "present %.2f",
                  passes[0] / n, passes[1] / n, passes[2] / n, passes[3] / n, passes[4] / n, passes[5] / n);
    d.print(line);
}

void rectCommand(Driver& d, const std::vector<std::string>& a) {
    Object& o = d.designate(a[0]);
    for (auto& e : layoutUi(d.engine(), screenSize()))
        if (e.object == &o) {
            auto n = [](float v) { return std::to_string(int(std::lround(v))); };
            d.print("rect " + a[0] + " " + n(e.rect.x) + " " + n(e.rect.y) + " " + n(e.rect.w) + " " +
                    n(e.rect.h));
            return;
        }
    d.fail("rect: '" + o.path() + "' is not on screen");
}

// The window pixel a tap or hold command names: X Y, or the centre of D's rectangle.
Vec2 pointOf(Driver& d, const std::vector<std::string>& a, const std::string& name, Object** wanted) {
    std::string usage = "usage: " + name + " D | " + name + " X Y";
    Vec2 point;
    if (a.size() == 2) {
        if (!number(a[0], point.x) || !number(a[1], point.y)) d.fail(usage);
        return point;
    }
    Object* o = &d.designate(a[0]);
    if (wanted) *wanted = o;
    for (auto& e : layoutUi(d.engine(), screenSize()))
        if (e.object == o) return e.rect.centre();
    d.fail(name + ": '" + o->path() + "' is not on screen");
    return point;
}

void tapCommand(Driver& d, const std::vector<std::string>& a) {
    Vec2 screen = screenSize();
    Object* wanted = nullptr;
    Vec2 point = pointOf(d, a, "tap", &wanted);
    UiHit hit = hitTest(layoutUi(d.engine(), screen), point);
    std::string at = std::to_string(int(point.x)) + "," + std::to_string(int(point.y));
    if (wanted && hit.top != wanted && !(hit.button && &hit.button->object() == wanted)) {
        std::string what = hit.top ? "'" + hit.top->path() + "'" : "nothing";
        d.fail("tap: '" + wanted->path() + "' is covered at " + at + " by " + what);
    }
    std::string target = hit.button ? hit.button->object().path() : "";
    bool fired = tapAt(d.engine(), screen, point);
    d.print("tap " + at + (fired ? " -> " + target : " (no button fired)"));
    d.step(1);
}

// touch D | touch X Y | touch off: a finger held on the screen (the centre of D's rectangle,
// or the pixel X, Y) from the next frame on, until `touch off` lifts it.
void touchCommand(Driver& d, const std::vector<std::string>& a) {
    Input& in = d.engine().input();
    Vec2 screen = screenSize();
    if (in.screenSize().x <= 0 || in.screenSize().y <= 0) in.setScreenSize(screen);
    if (a.size() == 1 && a[0] == "off") {
        in.setMouseButton(0, false);
        return;
    }
    Vec2 point = pointOf(d, a, "touch", nullptr);
    in.setMousePosition(point);
    in.setMouseButton(0, true);
    d.print("touch " + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)));
}

void uicheckCommand(Driver& d, const std::vector<std::string>&) {
    GameWindow* w = GameWindow::current();
    if (!w) d.fail("uicheck needs the window: run without --headless, on a display");
    Vec2 screen = screenSize();
    auto elements = layoutUi(d.engine(), screen);
    auto n = [](float v) { return std::to_string(int(std::lround(v))); };
    auto box = [&](const ScreenRect& r) { return n(r.x) + " " + n(r.y) + " " + n(r.w) + " " + n(r.h); };
    d.print("ui window " + n(screen.x) + " " + n(screen.y));
    for (auto& e : elements) {
        Object& o = *e.object;
        UiHit hit = hitTest(elements, e.rect.centre());
        if (auto* b = o.get<Button>(); b && b->interactable && b->activeAndEnabled()) {
            bool top = hit.button == b;
            d.print("ui button " + box(e.rect) + (top ? " top " : " covered ") + o.path());
        } else if (o.parent() && o.parent()->get<kit::DrivingButtons>()) {
            bool top = hit.top == &o || (hit.top && hit.top->parent() == &o);
            d.print("ui pad " + box(e.rect) + (top ? " top " : " covered ") + o.path());
        }
        if (auto at = w->uiRenderer().labelBounds(e))
            d.print("ui label " + box(e.rect) + " " + box(*at) + " " + o.path());
    }
}

}  // namespace

void registerWindowCommands() {
    registerDriverCommands({
        {"shot", 1, 2, "shot NAME [world]",
         "draws the current frame to NAME.png in --screenshot-dir (world: also the world alone)", Clock::None,
         shotCommand},
        {"tap", 1, 2, "tap D | tap X Y",
         "taps the centre of the object's rectangle on screen as a finger would, or the pixel X, Y",
         Clock::None, tapCommand},
        {"touch", 1, 2, "touch D | touch X Y | touch off",
         "holds a finger on the centre of the object's rectangle, or the pixel X, Y, until touch off",
         Clock::None, touchCommand},
        {"rect", 1, 1, "rect D", "prints where the object's rectangle is on screen: rect D X Y W H",
         Clock::None, rectCommand},
        {"uicheck", 0, 0, "uicheck",
         "prints the window size, every interactable button, drawn driving button and drawn label with their "
         "rectangles",
         Clock::None, uicheckCommand},
        {"drawstats", 1, 1, "drawstats N", "plays N frames and prints the window's pass times and frame rate",
         Clock::Frames, drawstatsCommand},
    });
}
}  // namespace sky::app
