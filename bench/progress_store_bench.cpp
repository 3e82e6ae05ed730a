// Cost of the progress store's two hot calls on a store the size the game keeps (~30 keys):
// a read (served from memory) and a committed write (one WAL append).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/ProgressStore.h"

namespace {

namespace fs = std::filesystem;

struct BenchStore {
    BenchStore()
        : dir(fs::temp_directory_path() / ("skyshift-progress-bench-" + std::to_string(::getpid()))),
          store((fs::remove_all(dir), dir)) {
        for (int i = 0; i < 30; ++i) keys.push_back("Key" + std::to_string(i));
        for (size_t i = 0; i < keys.size(); ++i) store.write(keys[i], static_cast<int32_t>(i));
    }
    ~BenchStore() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    sky::ProgressStore store;
    std::vector<std::string> keys;
};

void BM_ProgressRead(benchmark::State& state) {
    BenchStore b;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.store.read(b.keys[i]));
        i = (i + 1) % b.keys.size();
    }
}
BENCHMARK(BM_ProgressRead);

void BM_ProgressWrite(benchmark::State& state) {
    BenchStore b;
    int32_t value = 1000;
    size_t i = 0;
    for (auto _ : state) {
        b.store.write(b.keys[i], ++value);  // always a new value, so every call commits
        i = (i + 1) % b.keys.size();
    }
}
BENCHMARK(BM_ProgressWrite);

}  // namespace
BENCHMARK_MAIN();
