// Driver commands that play: run frames, press keys and buttons, call operations, move
// objects, write the progress store, switch the network.
#include <chrono>

#include "app/Driver.h"
#include "engine/core/Reflection.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BackgroundJobs.h"
#include "engine/platform/ProgressStore.h"
#include "engine/platform/Web.h"
#include "engine/ui/Button.h"

namespace sky::app {
namespace {

void frames(Driver& d, const DriverArgs& a) {
    d.step(toCount(d, a[0]));
}

void seconds(Driver& d, const DriverArgs& a) {
    double until = d.engine().clock().unscaledTime() + toNumber(d, a[0]);
    while (!d.quitRequested() && d.engine().clock().unscaledTime() + 1e-9 < until) d.step();
}

// Background work (downloads, decodes) takes wall time while headless frames take almost
// none, so this runs frames at the wall clock's pace until the work is done and whoever
// waited for it has had frames to pick the result up.
void settle(Driver& d, const DriverArgs& a) {
    using namespace std::chrono;
    double limit = a.empty() ? 30.0 : toNumber(d, a[0]);
    if (limit < 0) d.fail("usage: settle [T]");
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(limit));
    // Pollers look every frame or every few tenths of a second; quiet for this long is settled.
    constexpr double kQuietSeconds = 0.5;
    double quietSince = d.engine().clock().unscaledTime();
    while (!d.quitRequested()) {
        if (backgroundJobsInFlight() > 0) quietSince = d.engine().clock().unscaledTime();
        if (d.engine().clock().unscaledTime() - quietSince >= kQuietSeconds) return;
        if (steady_clock::now() >= deadline)
            d.fail("settle: background work still in flight after " + (a.empty() ? std::string("30") : a[0]) +
                   " s of wall time");
        d.pacedStep();
    }
}

void untilScene(Driver& d, const DriverArgs& a) {
    double timeout = a.size() > 1 ? toNumber(d, a[1]) : 30.0;
    double until = d.engine().clock().unscaledTime() + timeout;
    while (!d.quitRequested() && d.engine().scene().name() != a[0]) {
        if (d.engine().clock().unscaledTime() >= until) d.fail("timeout waiting for scene " + a[0]);
        d.step();
    }
}

// `key back` presses the back key; `key NAME down|up` holds a keyboard key or lets it go.
void key(Driver& d, const DriverArgs& a) {
    if (a.size() == 2) {
        if (a[1] != "down" && a[1] != "up") d.fail("usage: key back | key NAME down|up");
        d.engine().input().setHeld(a[0], a[1] == "down");
        return;
    }
    if (a[0] != "back") d.fail("unknown key '" + a[0] + "' (known: back; others take down|up)");
    d.engine().input().queueBack();
}

void press(Driver& d, const DriverArgs& a) {
    // Named, not a structured binding: the lambda below captures them.
    auto target = splitDotted(d, a[0]);
    const std::string& comp = target.first;
    const std::string& op = target.second;
    const std::string* arg = a.size() > 1 ? &a[1] : nullptr;
    Button* found = nullptr;
    auto look = [&](Object& o) {
        if (found || !o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled() && b->boundTo(comp, op, arg)) {
                found = b;
                return;
            }
    };
    d.engine().scene().forEachObject(look);
    if (!found) d.engine().keptObjects().forEachObject(look);
    std::string label = "press " + a[0] + (arg ? " " + *arg : "");
    if (!found) d.fail("no active button is bound to " + a[0] + (arg ? " " + *arg : ""));
    if (!found->interactable) {
        d.print("ignored: " + label + " (not interactable)");
        return;
    }
    found->click();
}

void click(Driver& d, const DriverArgs& a) {
    Object& o = d.designate(a[0]);
    auto* b = o.get<Button>();
    if (!b) d.fail("'" + o.path() + "' has no Button");
    if (!o.activeInHierarchy()) d.fail("'" + o.path() + "' is not shown");
    if (!b->enabled()) {
        d.print("ignored: click " + a[0] + " (button switched off)");
        return;
    }
    if (!b->interactable) {
        d.print("ignored: click " + a[0] + " (not interactable)");
        return;
    }
    b->click();
}

void call(Driver& d, const DriverArgs& a) {
    auto [comp, opName] = splitDotted(d, a[0]);
    Component& c = d.instance(comp);
    const OpInfo* op = c.classInfo().op(opName);
    if (!op) d.fail(comp + " has no operation '" + opName + "'");
    std::vector<std::string> args(a.begin() + 1, a.end());
    if (args.size() != op->arity)
        d.fail(op->signature + " takes " + std::to_string(op->arity) + " argument(s)");
    // Arguments that do not parse are the script's fault; what the call itself raises is
    // the game's, and goes through the engine's boundary like any other call.
    try {
        op->check(args);
    } catch (const std::invalid_argument& e) {
        d.fail(op->signature + ": " + e.what());
    }
    d.engine().guard(&c, opName.c_str(), [&] { op->call(c, args); });
}

void setpref(Driver& d, const DriverArgs& a) {
    int32_t v = 0;
    try {
        v = parseArg<int32_t>(a[1]);
    } catch (const std::invalid_argument& e) {
        d.fail(e.what());
    }
    // The value holds for this run either way; a script should know when a restart would lose it.
    if (!d.engine().prefs().write(a[0], v))
        log::warning("setpref " + a[0] + " " + a[1] + ": not saved to disk, kept for this run only");
}

// A file the game reads from its data folder (bindings.txt), one argument a line; a plain
// name only, so a script cannot write outside the folder.
void writeData(Driver& d, const DriverArgs& a) {
    const std::string& name = a[0];
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        d.fail("write-data: '" + name + "' is not a plain file name");
    std::string text;
    for (size_t k = 1; k < a.size(); ++k) text += a[k] + "\n";
    std::string why;
    if (!writeFileAtomically(d.engine().platform().dataDir() / name, text, &why))
        d.fail("write-data " + name + ": " + why);
}

void teleport(Driver& d, const DriverArgs& a) {
    Object& o = d.designate(a[0]);
    o.transform().setPosition({float(toNumber(d, a[1])), float(toNumber(d, a[2])), float(toNumber(d, a[3]))});
}

void net(Driver& d, const DriverArgs& a) {
    if (a[0] != "on" && a[0] != "off") d.fail("usage: net on|off");
    bool on = a[0] == "on";
    d.engine().platform().setNetworkReachable(on);
    d.engine().web().setOffline(!on);
}

}  // namespace

void registerPlayCommands() {
    registerDriverCommands({
        {"frames", 1, 1, "frames N", "runs N frames", Clock::Frames, frames},
        {"seconds", 1, 1, "seconds S", "runs frames until S seconds of game time have passed (unscaled)",
         Clock::GameTime, seconds},
        {"settle", 0, 1, "settle [T]",
         "runs frames at the wall clock's pace until no download or decode is in flight (default 30 s; "
         "exit 3 on timeout)",
         Clock::WallTime, settle},
        {"until-scene", 1, 2, "until-scene NAME [TIMEOUT_S]",
         "runs until that scene is active (default 30 s; exit 3 on timeout)", Clock::GameTime, untilScene},
        {"key", 1, 2, "key back | key NAME down|up",
         "the back key reads as pressed in the next frame; or a key (up, w, space...) is held or let go",
         Clock::None, key},
        {"press", 1, 2, "press Comp.op [ARG]", "clicks the first active button bound to that operation",
         Clock::None, press},
        {"click", 1, 1, "click D", "clicks the button on the object D names", Clock::None, click},
        {"call", 1, kAnyArgs, "call Comp.op [ARG ...]",
         "calls an operation on the first instance of a component", Clock::None, call},
        {"setpref", 2, 2, "setpref KEY VALUE",
         "writes the progress store (a warning line when the value did not reach the disk)", Clock::None,
         setpref},
        {"write-data", 1, kAnyArgs, "write-data FILE [LINE ...]",
         "writes a file in the data folder, one argument a line (bindings.txt, say)", Clock::None, writeData},
        {"teleport", 4, 4, "teleport D X Y Z", "moves an object to a world position", Clock::None, teleport},
        {"net", 1, 1, "net on|off", "switches the network", Clock::None, net},
        {"quit", 0, 0, "quit", "stops the script (exit 0)", Clock::None,
         [](Driver& d, const DriverArgs&) { d.quit(); }},
    });
}

}  // namespace sky::app
