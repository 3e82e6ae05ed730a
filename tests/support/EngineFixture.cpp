/*
 * Gives a test its own engine, data folder and log record, and moves time forward by calling
 * frames by hand. Nothing advances between those calls.
 */
#include "support/EngineFixture.h"

#include <unistd.h>
#include <atomic>
#include <random>

namespace skytest {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates parallel runs, the counter separates folders within one run, and
    // the random number avoids leftovers from an earlier process with the same id.
    path_ = std::filesystem::temp_directory_path() / ("skyshift-test-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor must put the previous one back.
    previous_ = sky::log::setSink([this](sky::log::Level level, std::string_view text) {
        lines_.push_back(std::string(sky::log::levelPrefix(level)) + ": " + std::string(text));
    });
}

LogCapture::~LogCapture() {
    sky::log::setSink(previous_);
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

size_t LogCapture::count(const std::string& text) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

std::filesystem::path gameAssets() {
    return std::filesystem::path(SKY_TEST_DIR).parent_path() / "assets";
}

void EngineFixture::start(EngineOptions options) {
    // The old engine goes before the new one opens the same data folder, whose files survive a
    // restart.
    engine_.reset();
    sky::EngineConfig cfg;
    cfg.assetDir = options.assetDir.empty() ? gameAssets() : options.assetDir;
    cfg.dataDir = data_.path();
    cfg.storeId = "com.skyshift.stunts";  // the game's id, as assets/config/game.json gives it
    cfg.platform = options.platform;
    cfg.overrides = options.overrides;
    engine_ = std::make_unique<sky::Engine>(cfg);
}

void EngineFixture::frames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine_->frame(dt);
}

void EngineFixture::seconds(double s, double dt) {
    // Counts unscaled time, so slow motion does not lengthen the wait.
    double until = engine_->clock().unscaledTime() + s;
    while (engine_->clock().unscaledTime() + 1e-9 < until) engine_->frame(dt);
}

sky::Object& EngineFixture::make(const std::string& name, sky::Object* parent) {
    return parent ? parent->createChild(name) : scene().createObject(name);
}

}  // namespace skytest
