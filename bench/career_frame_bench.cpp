// One frame of a career level headless, with the whole course loaded: every ramp, coin,
// ring, building and tree of the 15 levels, the bike riding and the level's components
// running. Reports microseconds per frame, median and worst over the measured frames.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/Classes.h"
#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"

using namespace sky;

namespace {

double threadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

std::unique_ptr<Engine> careerLevel(int level) {
    log::setSink([](log::Level, std::string_view) {});
    static bool registered = (app::registerClasses(ClassRegistry::get()), true);
    (void)registered;
    EngineConfig cfg;
    cfg.assetDir = SKY_ASSET_DIR;
    cfg.dataDir = std::filesystem::temp_directory_path() / "skyshift-bench-career";
    std::filesystem::remove_all(cfg.dataDir);
    cfg.platform = PlatformKind::Desktop;
    auto e = std::make_unique<Engine>(cfg);
    e->prefs().write("SelectedMode", 2);
    e->prefs().write("SelectedVehicleIndex", 0);
    e->prefs().write("selectedLevelNumber", level);
    e->prefs().write("TotalEarning", 250);
    e->loadSceneNow("Game Play");
    for (int i = 0; i < 120; ++i) e->frame(1.0 / 60);  // the environment placed, the mission typed
    e->input().setHeld("up", true);                    // and the bike under way
    return e;
}

void CareerFrame(benchmark::State& state) {
    auto e = careerLevel(int(state.range(0)));
    std::vector<double> us, cpuUs;
    us.reserve(1 << 16);
    cpuUs.reserve(1 << 16);
    for (auto _ : state) {
        // The CPU clock is a system call: read outside the wall-clock interval.
        double c0 = threadCpuUs();
        auto t0 = std::chrono::steady_clock::now();
        e->frame(1.0 / 60);
        auto t1 = std::chrono::steady_clock::now();
        cpuUs.push_back(threadCpuUs() - c0);
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["worst_us"] = us.back();
    // What this thread ran: on a shared machine the wall clock's worst is often time taken away.
    state.counters["worst_cpu_us"] = *std::max_element(cpuUs.begin(), cpuUs.end());
    state.counters["budget_us"] = 167;  // 1 % of a 16.7 ms frame
}
BENCHMARK(CareerFrame)->Arg(1)->Arg(8)->Arg(15)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
