// Cost of one engine frame as scenes grow, in Google Benchmark's form: components with a
// per-frame hook, routines waiting far in the future, tweens running. (The peer engine's
// scenarios, with their checks, are bench/peer_scenarios.)
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"

using namespace sky;

namespace {

// Serves two of the benchmarks: its update hook is one small piece of work per component, and its
// routine gives the scheduler something to hold.
class Spinner : public Component {
    SKY_COMPONENT(Spinner)
  public:
    float angle = 0;
    void onUpdate() override { angle += engine().clock().deltaTime(); }
    Routine idle() {
        // 1000 s is 60,000 frames of 1/60 s, so nearly every frame finds the routine still
        // waiting; the loop makes it wait again after a wake, so the number of routines stays
        // constant.
        for (;;) co_await waitSeconds(1000);
    }
};
SKY_DESCRIBE(Spinner) {}

std::unique_ptr<Engine> makeEngine() {
    // Set before the engine is built, because its constructor already logs.
    log::setSink([](log::Level, std::string_view) {});
    EngineConfig cfg;
    cfg.assetDir = SKY_ASSET_DIR;
    cfg.dataDir = std::filesystem::temp_directory_path() / "skyshift-bench";
    auto e = std::make_unique<Engine>(cfg);
    e->resetScene("Bench");
    return e;
}

void FrameWithUpdatingComponents(benchmark::State& state) {
    auto e = makeEngine();
    for (int i = 0; i < state.range(0); ++i) e->scene().createObject("o").add<Spinner>();
    for (auto _ : state) e->frame(1.0 / 60);
    // Hands N to Complexity(), which fits a growth curve over the three sizes.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FrameWithUpdatingComponents)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

void FrameWithWaitingRoutines(benchmark::State& state) {
    auto e = makeEngine();
    // A single host keeps the update hook's cost at one call per frame, whatever the number of
    // routines.
    auto& s = e->scene().createObject("host").add<Spinner>();
    for (int i = 0; i < state.range(0); ++i) s.startRoutine(s.idle());
    for (auto _ : state) e->frame(1.0 / 60);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FrameWithWaitingRoutines)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

void FrameWithRunningTweens(benchmark::State& state) {
    auto e = makeEngine();
    for (int i = 0; i < state.range(0); ++i) {
        Object& o = e->scene().createObject("t");
        // 1e6 s is 60 million frames, so the tweens keep running throughout the measurement.
        e->tweens().scale(o, {2, 2, 2}, 1e6f).ease(Ease::ElasticOut);
    }
    for (auto _ : state) e->frame(1.0 / 60);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FrameWithRunningTweens)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
