// A whole career level played headless by the autopilot: the ride to the base, the
// take-off and the rings. Prints simulated frames per second of wall time and the mean
// and worst cost of one frame. `autopilot_level_bench [LEVEL]` (default 1; the jet for
// levels 1-8, the propeller aircraft for 9-15).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Classes.h"
#include "app/Driver.h"
#include "app/Game.h"
#include "app/Options.h"
#include "engine/core/Reflection.h"

using namespace sky;
using WallClock = std::chrono::steady_clock;

namespace {

// Times every frame from before its input to after its last hook.
struct FrameTimer : FramePresenter {
    WallClock::time_point start;
    double total = 0, worst = 0;
    long frames = 0;
    void beforeFrame(Engine&) override { start = WallClock::now(); }
    void afterFrame(Engine&) override {
        double s = std::chrono::duration<double>(WallClock::now() - start).count();
        total += s;
        worst = std::max(worst, s);
        ++frames;
    }
};

std::string script(int level) {
    std::ostringstream s;
    s << "until-scene \"Main Menu\" 10\n"
      << "setpref SelectedMode 2\nsetpref SelectedVehicleIndex 0\n"
      << "setpref PartAttached " << (level >= 9 ? 1 : 0) << "\n"
      << "setpref selectedLevelNumber " << level << "\nsetpref careerModeLevelsCompleted " << level - 1
      << "\n"
      << "call LoadingManager.LoadLevel \"Game Play\"\nuntil-scene \"Game Play\" 30\n"
      << "until path:Canvas/InstructionPanel/OKButton interactable true 20\n"
      << "press CareerMode.cancelInstructionPanel\nautopilot on\n"
      << "wait-log \"Career Mode Completed Levels --->>> " << level << "\" 600\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    int level = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 15) : 1;
    app::registerClasses(ClassRegistry::get());
    app::registerAllDriverCommands();
    auto data = std::filesystem::temp_directory_path() / "skyshift-autopilot-bench";
    std::filesystem::remove_all(data);
    app::Options o;
    o.headless = true;
    o.dataDir = data;
    o.assetDir = SKY_ASSET_DIR;
    std::ostringstream sink;  // the game's log is not part of the figure
    app::Driver driver(o.frameDt, sink);
    auto engine = app::startGame(o);
    driver.attach(*engine);
    FrameTimer timer;
    engine->setPresenter(&timer);
    std::istringstream in(script(level));
    auto wallStart = WallClock::now();
    int rc = driver.run(in);
    double wall = std::chrono::duration<double>(WallClock::now() - wallStart).count();
    engine->setPresenter(nullptr);
    std::filesystem::remove_all(data);
    if (rc != 0) {
        std::string log = sink.str();
        std::printf("career level %d was not finished (driver exit %d)\n%s\n", level, rc,
                    log.substr(log.size() > 600 ? log.size() - 600 : 0).c_str());
        return 1;
    }
    std::printf("career level %d by autopilot: %ld frames (%.1f s of game time) in %.2f s of wall time\n",
                level, timer.frames, timer.frames * o.frameDt, wall);
    std::printf("simulated frames per second: %.0f\n", timer.frames / wall);
    std::printf("frame cost: mean %.3f ms, worst %.3f ms\n", timer.total / std::max(1L, timer.frames) * 1e3,
                timer.worst * 1e3);
    return 0;
}
