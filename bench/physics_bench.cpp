// Cost of one physics step (the bridge's sync, Bullet's step, trigger pairs, pair
// comparison, events), in Google Benchmark's form:
//  - BM_TriggerField: N static box triggers in a grid and one kinematic ball sweeping
//    across them (static triggers cost nothing per step: what is left is the ball's pairs);
//  - BM_BodiesOnFloor: 100 dynamic boxes resting on a floor, kept awake (their velocity
//    is written every step): the per-body sync and Bullet's solver.
// The peer engine's own trigger case, frame by frame, is bench/peer_scenarios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

namespace fs = std::filesystem;

struct BenchEngine {
    BenchEngine()
        : dir(fs::temp_directory_path() / ("skyshift-physics-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        sky::EngineConfig cfg;
        cfg.assetDir = SKY_ASSET_DIR;
        cfg.dataDir = dir;
        engine = std::make_unique<sky::Engine>(cfg);
    }
    ~BenchEngine() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<sky::Engine> engine;
};

void BM_TriggerField(benchmark::State& state) {
    BenchEngine b;
    sky::Scene& scene = b.engine->scene();
    int n = int(state.range(0));
    int side = 1;
    while (side * side < n) ++side;
    for (int i = 0; i < n; ++i) {
        sky::Object& t = scene.createObject("T" + std::to_string(i));
        t.transform().localPosition = {float(i % side) * 3.0f, 0, float(i / side) * 3.0f};
        auto& c = t.add<sky::BoxCollider>();
        c.isTrigger = true;
    }
    sky::Object& ball = scene.createObject("Ball");
    ball.add<sky::SphereCollider>().radius = 0.3f;
    ball.add<sky::RigidBody>().isKinematic = true;
    sky::PhysicsWorld& physics = b.engine->physics();
    physics.step(sky::Clock::kFixedStep);  // the first step puts every collider in the world
    float width = float(side) * 3.0f;
    for (auto _ : state) {
        auto& p = ball.transform().localPosition;
        p.x += 0.1f;
        if (p.x > width) p = {0, 0, p.z + 3.0f > width ? 0 : p.z + 3.0f};
        physics.step(sky::Clock::kFixedStep);
    }
    state.counters["pairs"] = double(physics.pairCount());
}
BENCHMARK(BM_TriggerField)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BodiesOnFloor(benchmark::State& state) {
    BenchEngine b;
    sky::Scene& scene = b.engine->scene();
    sky::Object& floor = scene.createObject("Floor");
    floor.transform().localPosition = {0, -0.5f, 0};
    floor.add<sky::BoxCollider>().size = {100, 1, 100};
    std::vector<sky::RigidBody*> bodies;
    int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        sky::Object& o = scene.createObject("B" + std::to_string(i));
        o.transform().localPosition = {float(i % 10) * 2.0f, 0.5f, float(i / 10) * 2.0f};
        o.add<sky::BoxCollider>();
        bodies.push_back(&o.add<sky::RigidBody>());
    }
    sky::PhysicsWorld& physics = b.engine->physics();
    for (int i = 0; i < 100; ++i) physics.step(sky::Clock::kFixedStep);  // settle
    float nudge = 0.01f;
    for (auto _ : state) {
        nudge = -nudge;
        for (auto* body : bodies) body->velocity.x = nudge;  // keeps them awake
        physics.step(sky::Clock::kFixedStep);
    }
    state.counters["pairs"] = double(physics.pairCount());
}
BENCHMARK(BM_BodiesOnFloor)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
