// The peer engine's workload, rewritten for this engine, so the two can be compared on the
// same work (bench/peer_compare.sh runs both). Like the peer, every frame is 1/60 s and runs
// exactly one physics step (the engine's fixed step is set to 1/60 here; the game's is
// 0.02). Each case builds its scene, runs one untimed frame (the peer's frame 0, which
// builds the scene and already runs its hooks), then times 600 frames and prints
//   RESULT scenario N frames wall_ms ns_per_object_per_frame key=value...
// with the case's checks (physics_steps counts the timed frames' steps: 600), the setup
// time and the median and worst frame.
//
//   update    N objects under one host, each with a component adding the frame step to `t`
//             every frame. Check: mean t = 601 frames x 1/60 s.
//   timers    one host component runs N routines, each waiting in a loop and counting a
//             shared `fired`. The peer asks for 0.1 s, which its float rounding makes 7
//             frames; here the wait is 0.11 s, also 7 frames. Check: fired = 85 x N, as there.
//   tweens    N objects, each with its own linear scale tween 1 -> 2 over 1 s, restarted the
//             frame after it ends (61 frames a cycle). Check: mean scale x = 1 + 52/60.
//   triggers  N static trigger boxes (0.5 x 1 x 1) at x = 0 .. N-1, each counting its enters
//             and exits; one kinematic box (20 x 1 x 1) carried from x = -11 to N + 10 over
//             the first 590 timed steps (it waits through frame 0, as the peer's body is
//             made after that frame's step), then resting 10. Check: entered = exited = N,
//             moved_steps = 590.
//   gameplay  the "Game Play" scene as the game loads it, 600 frames of 1/60 s (N = 1).
//   level     career level N from the frame that loads it: the whole course placed, the
//             throttle held from the first frame, 600 frames of 1/60 s. Reports its frames.
//   loadlevel career level N loaded in the background as the game does it: the loading
//             frames, the swap and the 600 frames after it.
//
// Usage: peer_scenarios [scenario[:N] ...]   (default: every case of the peer's table)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Classes.h"
#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/ProgressStore.h"
#include "engine/scene_io/SceneLibrary.h"
#include "engine/scene_io/SceneLoad.h"
#include "engine/tween/TweenSystem.h"

using namespace sky;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

constexpr int kFrames = 600;
constexpr double kFrame = 1.0 / 60;

// ---- update

class UpdateNode : public Component {
    SKY_COMPONENT(UpdateNode)
  public:
    float t = 0;
    void onUpdate() override { t += engine().clock().deltaTime(); }
};
SKY_DESCRIBE(UpdateNode) {}

// ---- timers

class TimersHost : public Component {
    SKY_COMPONENT(TimersHost)
  public:
    long fired = 0;
    Routine wait() {
        for (;;) {
            co_await waitSeconds(0.11);  // 7 frames of 1/60 s, the peer's period
            ++fired;
        }
    }
};
SKY_DESCRIBE(TimersHost) {}

// ---- triggers

struct TriggerCounts {
    long entered = 0, exited = 0;
};

class TriggerCounter : public Component {
    SKY_COMPONENT(TriggerCounter)
  public:
    TriggerCounts* counts = nullptr;
    void onTriggerEnter(const Contact&) override { ++counts->entered; }
    void onTriggerExit(const Contact&) override { ++counts->exited; }
};
SKY_DESCRIBE(TriggerCounter) {}

class Mover : public Component {
    SKY_COMPONENT(Mover)
  public:
    int n = 0, step = 0;
    bool armed = false;  // from the first timed frame
    void onFixedUpdate() override {
        // Teleported, as the peer sets its translation: -11 to n - 1 + 11 over 590 steps.
        if (armed && step < 590) {
            ++step;
            float span = float(n - 1 + 22);
            transform().localPosition.x = -11.0f + span * float(step) / 590.0f;
        }
    }
};
SKY_DESCRIBE(Mover) {}

struct Run {
    std::string scenario;
    int n = 0;
    double setupMs = 0;
    std::vector<double> frameUs;
    std::vector<double> frameCpuUs;  // this thread's CPU time: what a busy machine takes away does not count
    std::string checks;
    long physicsSteps = 0;
    bool ok = true;
};

struct BenchEngine {
    // The peer's cases step once a frame; the game's own scenes keep the game's step.
    explicit BenchEngine(double fixedStep = kFrame)
        : dir(fs::temp_directory_path() / ("skyshift-peer-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
        EngineConfig cfg;
        cfg.assetDir = SKY_ASSET_DIR;
        cfg.dataDir = dir;
        cfg.fixedStep = fixedStep;
        engine = std::make_unique<Engine>(cfg);
        engine->resetScene("Bench");
    }
    ~BenchEngine() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<Engine> engine;
};

template <class Build, class Armed, class Check>
Run measure(const std::string& scenario, int n, double fixedStep, Build&& build, Armed&& armed,
            Check&& check) {
    const double frameDt = kFrame;
    BenchEngine b(fixedStep);
    Engine& e = *b.engine;
    Run r;
    r.scenario = scenario;
    r.n = n;
    auto t0 = SteadyClock::now();
    build(e);
    e.frame(frameDt);  // frame 0
    r.setupMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
    armed(e);
    const double fixedAtStart = e.clock().fixedTime();
    r.frameUs.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        // The CPU clock is a system call: read it outside the wall-clock interval.
        double c0 = threadCpuUs();
        auto f0 = SteadyClock::now();
        e.frame(frameDt);
        auto f1 = SteadyClock::now();
        r.frameCpuUs.push_back(threadCpuUs() - c0);
        r.frameUs.push_back(std::chrono::duration<double, std::micro>(f1 - f0).count());
    }
    r.physicsSteps = long(std::lround((e.clock().fixedTime() - fixedAtStart) / e.clock().fixedStep()));
    check(e, r);
    if (fixedStep == kFrame && r.physicsSteps != kFrames) r.ok = false;
    return r;
}

template <class Build, class Check>
Run measure(const std::string& scenario, int n, double fixedStep, Build&& build, Check&& check) {
    return measure(
        scenario, n, fixedStep, build, [](Engine&) {}, check);
}

Run runUpdate(int n) {
    std::vector<UpdateNode*> nodes;
    return measure(
        "update", n, kFrame,
        [&](Engine& e) {
            Object& host = e.scene().createObject("Host");
            for (int i = 0; i < n; ++i) nodes.push_back(&host.createChild("Node").add<UpdateNode>());
        },
        [&](Engine&, Run& r) {
            double sum = 0;
            for (auto* u : nodes) sum += u->t;
            double mean = n ? sum / n : 0;
            char buf[64];
            std::snprintf(buf, sizeof buf, "mean_t=%.4f", mean);
            r.checks = buf;
            r.ok = n == 0 || std::abs(mean - 601.0 / 60) < 1e-3;
        });
}

Run runTimers(int n) {
    TimersHost* host = nullptr;
    return measure(
        "timers", n, kFrame,
        [&](Engine& e) {
            host = &e.scene().createObject("Host").add<TimersHost>();
            for (int i = 0; i < n; ++i) host->startRoutine(host->wait());
        },
        [&](Engine&, Run& r) {
            // Fires at frames 7, 14, ... 595 of the 601 frames counted from frame 0.
            long expected = long(n) * 85;
            r.checks = "fired=" + std::to_string(host->fired) + " expected=" + std::to_string(expected);
            r.ok = host->fired == expected;
        });
}

void startCycle(Engine& e, Object& o, bool first) {
    // The first cycle starts with the scene; later ones start the frame after the last ended.
    auto t = e.tweens().scale(o, {2, 2, 2}, 1.0f).ease(Ease::Linear);
    if (!first) t.delay(float(kFrame));  // the next frame shows the start value
    Handle<Object> h(&o);
    t.onComplete([&e, h] {
        Object* obj = h.get();
        if (!obj) return;
        obj->transform().localScale = {1, 1, 1};
        startCycle(e, *obj, false);
    });
}

Run runTweens(int n) {
    std::vector<Object*> objects;
    return measure(
        "tweens", n, kFrame,
        [&](Engine& e) {
            for (int i = 0; i < n; ++i) {
                Object& o = e.scene().createObject("Spatial");
                objects.push_back(&o);
                startCycle(e, o, true);
            }
        },
        [&](Engine&, Run& r) {
            double sum = 0;
            for (auto* o : objects) sum += o->transform().localScale.x;
            double mean = n ? sum / n : 0;
            char buf[64];
            std::snprintf(buf, sizeof buf, "mean_scale_x=%.4f", mean);
            r.checks = buf;
            r.ok = n == 0 || std::abs(mean - (1 + 52.0 / 60)) < 1e-3;
        });
}

Run runTriggers(int n) {
    TriggerCounts counts;
    Mover* mover = nullptr;
    return measure(
        "triggers", n, kFrame,
        [&](Engine& e) {
            for (int i = 0; i < n; ++i) {
                Object& a = e.scene().createObject("Area");
                a.transform().localPosition = {float(i), 0, 0};
                auto& box = a.add<BoxCollider>();
                box.size = {0.5f, 1, 1};
                box.isTrigger = true;
                a.add<TriggerCounter>().counts = &counts;
            }
            Object& k = e.scene().createObject("Kinematic");
            k.transform().localPosition = {-11, 0, 0};
            k.add<BoxCollider>().size = {20, 1, 1};
            k.add<RigidBody>().isKinematic = true;
            mover = &k.add<Mover>();
            mover->n = n;
        },
        [&](Engine&) { mover->armed = true; },
        [&](Engine&, Run& r) {
            r.checks = "entered=" + std::to_string(counts.entered) +
                       " exited=" + std::to_string(counts.exited) +
                       " moved_steps=" + std::to_string(mover->step);
            r.ok = counts.entered == n && counts.exited == n && mover->step == 590;
        });
}

Run runGamePlay() {
    bool loaded = false;
    Run r = measure(
        "gameplay", 1, Clock::kFixedStep,
        [&](Engine& e) { loaded = e.library().hasScene("Game Play") && e.loadSceneNow("Game Play"); },
        [&](Engine&, Run& run) { run.checks = loaded ? "scene=loaded" : "scene=missing"; });
    r.ok = loaded;
    return r;
}

Run runCareerLevel(int level) {
    bool loaded = false;
    Run r = measure(
        "level", level, Clock::kFixedStep,
        [&](Engine& e) {
            e.prefs().write("SelectedMode", 2);  // career
            e.prefs().write("SelectedVehicleIndex", 0);
            e.prefs().write("selectedLevelNumber", level);
            e.prefs().write("TotalEarning", 250);
            loaded = e.library().hasScene("Game Play") && e.loadSceneNow("Game Play");
            e.input().setHeld("up", true);
        },
        [&](Engine&, Run& run) { run.checks = loaded ? "scene=loaded" : "scene=missing"; });
    r.ok = loaded;
    r.scenario = "level" + std::to_string(level);
    r.n = 1;  // a frame's whole cost, not a cost per object
    return r;
}

// Career level N loaded as the game loads it (in the background, from an empty scene):
// every loading frame and the frames after the swap are timed. Reports the loading frames'
// count and worst, the first five frames after the loading screen and the worst after it.
Run runLoadLevel(int level) {
    BenchEngine b(Clock::kFixedStep);
    Engine& e = *b.engine;
    Run r;
    r.scenario = "loadlevel" + std::to_string(level);
    r.n = 1;
    e.prefs().write("SelectedMode", 2);
    e.prefs().write("SelectedVehicleIndex", 0);
    e.prefs().write("selectedLevelNumber", level);
    e.prefs().write("TotalEarning", 250);
    auto t0 = SteadyClock::now();
    auto load = e.loadSceneAsync("Game Play");
    std::vector<double> loading;
    while (!load->isDone() && loading.size() < 10000) {
        auto f0 = SteadyClock::now();
        e.frame(kFrame);
        loading.push_back(std::chrono::duration<double, std::micro>(SteadyClock::now() - f0).count());
    }
    r.setupMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
    e.input().setHeld("up", true);
    for (int i = 0; i < kFrames; ++i) {
        double c0 = threadCpuUs();
        auto f0 = SteadyClock::now();
        e.frame(kFrame);
        auto f1 = SteadyClock::now();
        r.frameCpuUs.push_back(threadCpuUs() - c0);
        r.frameUs.push_back(std::chrono::duration<double, std::micro>(f1 - f0).count());
    }
    // The frame that swaps the scene in is the last of the loading screen's.
    // After the first frames (the level's starts and first steps): the steady worst.
    auto settled = std::max_element(r.frameUs.begin() + 10, r.frameUs.end());
    auto settledCpu = std::max_element(r.frameCpuUs.begin() + 10, r.frameCpuUs.end());
    char buf[320];
    double worstLoading = loading.empty() ? 0 : *std::max_element(loading.begin(), loading.end());
    std::snprintf(buf, sizeof buf,
                  "loading_frames=%zu worst_loading_us=%.1f swap_us=%.1f first_us=%.1f,%.1f,%.1f,%.1f,%.1f "
                  "worst_after_10_us=%.1f worst_after_10_frame=%d worst_cpu_after_10_us=%.1f "
                  "worst_cpu_after_10_frame=%d",
                  loading.size(), worstLoading, loading.empty() ? 0 : loading.back(), r.frameUs[0],
                  r.frameUs[1], r.frameUs[2], r.frameUs[3], r.frameUs[4], *settled,
                  int(settled - r.frameUs.begin()) + 1, *settledCpu,
                  int(settledCpu - r.frameCpuUs.begin()) + 1);
    r.checks = buf;
    r.ok = load->isDone() && !load->failed() && e.scene().name() == "Game Play";
    return r;
}

void print(const Run& r) {
    std::vector<double> sorted = r.frameUs;
    std::sort(sorted.begin(), sorted.end());
    double wallUs = 0;
    for (double f : r.frameUs) wallUs += f;
    double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    double worst = sorted.empty() ? 0 : sorted.back();
    double nsPer = r.n > 0 ? wallUs * 1000.0 / (double(r.n) * double(r.frameUs.size())) : 0;
    double nsMedian = r.n > 0 ? median * 1000.0 / double(r.n) : 0;  // less of what a shared machine adds
    int slowest = int(std::max_element(r.frameUs.begin(), r.frameUs.end()) - r.frameUs.begin());
    auto worstCpu = std::max_element(r.frameCpuUs.begin(), r.frameCpuUs.end());
    double worstCpuUs = worstCpu == r.frameCpuUs.end() ? 0 : *worstCpu;
    int slowestCpu = int(worstCpu - r.frameCpuUs.begin());
    std::printf(
        "RESULT %s %d %zu %.1f %.2f us_per_frame=%.1f setup_ms=%.1f median_frame_us=%.1f worst_frame_us=%.1f "
        "worst_frame=%d worst_cpu_frame_us=%.1f worst_cpu_frame=%d median_ns=%.2f physics_steps=%ld %s "
        "check=%s\n",
        r.scenario.c_str(), r.n, r.frameUs.size(), wallUs / 1000.0, nsPer, wallUs / double(r.frameUs.size()),
        r.setupMs, median, worst, slowest + 1, worstCpuUs, slowestCpu + 1, nsMedian, r.physicsSteps,
        r.checks.c_str(), r.ok ? "ok" : "FAILED");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    log::setSink([](log::Level, std::string_view) {});
    app::registerClasses(ClassRegistry::get());
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i) cases.emplace_back(argv[i]);
    if (cases.empty())
        cases = {"update:10000", "timers:10000", "tweens:10000", "triggers:1000", "triggers:10000",
                 "update:1000",  "timers:1000",  "tweens:1000",  "gameplay"};
    bool ok = true;
    for (const std::string& c : cases) {
        auto colon = c.find(':');
        std::string name = c.substr(0, colon);
        int n = colon == std::string::npos ? 10000 : std::stoi(c.substr(colon + 1));
        Run r;
        if (name == "update")
            r = runUpdate(n);
        else if (name == "timers")
            r = runTimers(n);
        else if (name == "tweens")
            r = runTweens(n);
        else if (name == "triggers")
            r = runTriggers(n);
        else if (name == "gameplay")
            r = runGamePlay();
        else if (name == "level")
            r = runCareerLevel(colon == std::string::npos ? 1 : n);
        else if (name == "loadlevel")
            r = runLoadLevel(colon == std::string::npos ? 1 : n);
        else {
            std::fprintf(
                stderr,
                "unknown scenario '%s' (update, timers, tweens, triggers, gameplay, level, loadlevel)\n",
                name.c_str());
            return 2;
        }
        print(r);
        ok = ok && r.ok;
    }
    return ok ? 0 : 1;
}
