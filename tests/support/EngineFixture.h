#pragma once
// A running engine on an empty scene, with its own data folder, for component tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace skytest {

// A fresh folder under the system temp folder, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Collects log lines while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }  // "log: ...", "error: ..."
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    sky::log::Sink previous_;
};

struct EngineOptions {
    sky::PlatformKind platform = sky::PlatformKind::Android;
    std::filesystem::path assetDir;  // empty: the game's own assets/
    std::vector<sky::FieldOverride> overrides;
};

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }
    void start(EngineOptions options);

    sky::Engine& engine() { return *engine_; }
    sky::Scene& scene() { return engine_->scene(); }
    // Runs n frames of 1/60 s.
    void frames(int n, double dt = 1.0 / 60.0);
    // Runs frames until `seconds` of real time have passed.
    void seconds(double s, double dt = 1.0 / 60.0);
    sky::Object& make(const std::string& name, sky::Object* parent = nullptr);

    TempDir data_;
    LogCapture log_;
    std::unique_ptr<sky::Engine> engine_;
};

std::filesystem::path gameAssets();

}  // namespace skytest
