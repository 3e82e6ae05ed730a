// skyshift: the game. Headless with --headless (and --script for the automation driver).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <system_error>
#include <thread>
#include <vector>

#include "app/Classes.h"
#include "app/Driver.h"
#include "app/Game.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/WindowRun.h"
#include "engine/core/Reflection.h"
#include "engine/scene_io/SceneBuilder.h"
#include "engine/scene_io/SceneLibrary.h"
#include "game/GameClasses.h"

using namespace sky;

namespace {

// Prints one line per issue and then a summary. The exit status is 0 only when no issue was found,
// so a calling script can rely on it.
int checkScenes(const app::Options& o) {
    registerGameSceneChecks();
    SceneLibrary library(o.assetDir, o.overrides);
    auto issues = app::checkGame(library);
    for (auto& i : issues) std::cout << "error: " << i.where << ": " << i.message << "\n";
    std::cout << "checked " << library.sceneNames().size() << " scenes and " << library.templateNames().size()
              << " templates: "
              << (issues.empty() ? "all good" : std::to_string(issues.size()) + " problem(s)") << "\n";
    return issues.empty() ? 0 : 1;
}

// A script read straight from its file descriptor, so a read that fails (a folder, a
// device error) raises its error instead of looking like the end of the script.
class ScriptFile : public std::streambuf {
  public:
    // owned is false for standard input, which the destructor then leaves open.
    explicit ScriptFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~ScriptFile() override {
        if (owned_ && fd_ >= 0) ::close(fd_);
    }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

  protected:
    // Called when the buffer is used up. One read of up to 8192 bytes is enough, and a short one
    // is accepted, so a line typed or piped in is available without waiting for a full buffer. A
    // read interrupted by a signal is repeated.
    int_type underflow() override {
        ssize_t n;
        do n = ::read(fd_, buffer_, sizeof buffer_);
        while (n < 0 && errno == EINTR);
        if (n < 0) throw std::system_error(errno, std::generic_category());
        if (n == 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + n);
        // to_int_type keeps a byte 0xFF apart from the end of file: as a signed char it would be
        // -1, the usual value of eof, but here it becomes 255.
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    int fd_;
    bool owned_;
    char buffer_[8192];
};

// Returns the driver's exit code, or 3 when the script cannot be opened. Locals are destroyed in
// reverse order, so the engine goes before the window that owns its sound and before the driver
// attached to it.
int runScript(const app::Options& o) {
    app::Driver driver(o.frameDt, std::cout);
    driver.setRealtime(o.realtime);
    // Without --headless the script is drawn in a window (screenshots), but the game
    // runs as every scripted run does: fixed frame step, this machine only.
    auto window = app::openWindowFor(o);
    app::Options run = window ? app::forWindow(o) : o;
    // Set after forWindow, so the engine starts headless even when a window presents its frames.
    run.headless = true;
    auto engine = app::startGame(run);
    driver.attach(*engine);
    if (window) engine->setPresenter(window.get());
    // Kept only if the open below fails; otherwise the driver's result replaces it.
    int rc = 3;
    const bool fromStdin = o.script == "-";
    int fd = fromStdin ? STDIN_FILENO : ::open(o.script.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::cout << "error: cannot read script " << o.script << ": " << std::strerror(errno) << "\n";
    } else {
        ScriptFile file(fd, !fromStdin);
        std::istream in(&file);
        rc = driver.run(in);
    }
    engine->setPresenter(nullptr);
    return rc;
}

// Without a window: play the start-up for a while and print the game's log.
int runDemo(app::Options o) {
    o.headless = true;
    auto engine = app::startGame(o);
    log::info("Headless run for " + std::to_string(int(o.runSeconds)) + " s (no window)");
    double until = o.runSeconds;
    auto next = std::chrono::steady_clock::now();
    // The cast turns the fractional seconds into whole clock ticks, which adding to the time point
    // next requires.
    auto share = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(o.frameDt));
    while (engine->clock().unscaledTime() < until && !engine->platform().quitRequested()) {
        // Deadlines advance by a fixed share instead of counting from now, so delays do not add
        // up. With a 20 ms step, a frame that starts at 20 and ends at 45 has missed the deadline
        // at 40; the next frame starts at once and the one after waits for 60.
        if (o.realtime) std::this_thread::sleep_until(next += share);
        engine->frame(o.frameDt);
    }
    log::info("Scene at the end: " + engine->scene().name());
    return 0;
}

}  // namespace

// Picks one mode, and the order of the tests decides when several options are given: help, scene
// check, replay, script, window, demo. Problems found before a mode starts go to standard error
// and return 2.
int main(int argc, char** argv) {
    try {
        app::registerClasses(ClassRegistry::get());
    } catch (const DuplicateClassError& e) {
        std::cerr << "skyshift: " << e.what() << "\n";
        return 2;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::cerr << "skyshift: " << error << "\n" << app::usage();
        return 2;
    }
    if (options->help) {
        // Registered before driverHelp is called, so that the commands are there for it to list.
        app::registerAllDriverCommands();
        std::cout << app::usage() << "\n" << app::driverHelp();
        return 0;
    }
    if (std::string why = app::checkStartOptions(*options); !why.empty()) {
        std::cerr << "skyshift: " << why << "\n";
        return 2;
    }
    if (options->checkScenes) return checkScenes(*options);
    if (!options->replay.empty()) return app::runReplay(*options);
    if (!options->script.empty()) return runScript(*options);
    // The window outlives the engine made inside this block. A null window, whether headless or
    // without a display, falls through to the demo.
    if (auto window = app::openWindowFor(*options)) {
        auto engine = app::startGame(app::forWindow(*options));
        return app::playInWindow(*engine, *window);
    }
    return runDemo(*options);
}
