/*
 * Builds a running engine from the parsed options and assets/config/game.json, and checks that
 * same config along with the scenes. Both jobs read the file through one helper but differ in
 * strictness: the check reports a bad config as issues, while the start logs a warning and goes on
 * with defaults. Starting depends on order: the configuration is complete before the engine takes
 * it, and quality, bindings and recorder are set up before the first scene loads.
 */
#include "app/Game.h"

#include <algorithm>

#include "engine/platform/ConfigFile.h"

#include "engine/platform/ProgressStore.h"
#include "game/replay/RideRecorder.h"
#include "game/shell/Keys.h"
#include "kit/input/Bindings.h"

namespace sky::app {

namespace {
// Build settings kept beside the scenes: assets/config/game.json.
ConfigFile gameConfig(const std::filesystem::path& assetDir) {
    return ConfigFile::read(assetDir / "config" / "game.json");
}

// The stored "Graphics" (absent: 0, the settings' own default) is in force from the first
// frame, before any settings panel has been opened.
void applyStoredQuality(Engine& engine) {
    int stored = engine.prefs().read(keys::Graphics);
    // Only the level in use is corrected: a stored 7 runs as 2 and a stored -3 as 0, while the
    // stored value stays as it was.
    int level = std::clamp(stored, 0, 2);
    if (level != stored)
        log::info("Start: stored \"Graphics\" = " + std::to_string(stored) + " is out of range, using " +
                  std::to_string(level));
    engine.render().qualityLevel = level;
}
}  // namespace

std::vector<BuildIssue> checkGame(SceneLibrary& library) {
    // Without a game.json the tree is checked as scenes alone.
    ConfigFile file = gameConfig(library.assetDir());
    if (file.status == ConfigFile::Status::Missing) return checkAllScenes(library);
    std::vector<BuildIssue> configIssues;
    const auto& config = file.values;
    std::string first = "Start";
    // The branches exclude each other, so at most one config issue is added, and `first` leaves
    // "Start" only for a firstScene that is a string.
    if (file.status == ConfigFile::Status::NotAnObject)
        configIssues.push_back({"config/game.json", "not a JSON object"});
    else if (config.contains("firstScene") && !config["firstScene"].is_string())
        configIssues.push_back({"config/game.json", "\"firstScene\" must be a scene name"});
    else if (config.contains("firstScene"))
        first = config["firstScene"].get<std::string>();
    auto all = checkAllScenes(library, configIssues.empty() ? first : std::string());
    // The match is on the exact text "first scene"; issues with another `where` pass through
    // unchanged.
    for (auto& i : all)
        if (i.where == "first scene") i = {"config/game.json", "firstScene '" + first + "' names no scene"};
    all.insert(all.end(), configIssues.begin(), configIssues.end());
    return all;
}

std::unique_ptr<Engine> startGame(const Options& options) {
    EngineConfig cfg;
    cfg.assetDir = options.assetDir;
    cfg.dataDir = options.dataDir;
    cfg.platform = options.platform;
    cfg.seed = options.seed;
    cfg.headless = options.headless;
    cfg.online = options.online;
    cfg.overrides = options.overrides;
    ConfigFile file = gameConfig(options.assetDir);
    if (file.status != ConfigFile::Status::Read)
        log::warning("assets/config/game.json is missing or not a JSON object");
    const auto& config = file.values;
    auto text = [&](const char* key, std::string fallback) {
        return json::getString(config, key).value_or(fallback);
    };
    // The game's identity lives in its config: the engine is told, never assumes.
    cfg.storeId = text("storeId", "");
    // A folder from the options wins; the config's dataFolder only counts when none was given.
    if (cfg.dataDir.empty()) cfg.dataDir = Platform::defaultDataDir(text("dataFolder", "skyshift"));
    if (auto url = json::getString(config, "remoteSettingsUrl")) cfg.remoteSettingsUrl = *url;
    std::string first = "Start";
    if (auto name = json::getString(config, "firstScene"))
        first = *name;
    else
        log::warning("assets/config/game.json names no firstScene; starting \"Start\"");
    auto engine = std::make_unique<Engine>(std::move(cfg));
    applyStoredQuality(*engine);
    kit::loadBindings(*engine);
    // A replay plays a recording; it makes none.
    if (options.replay.empty()) game::installRideRecorder(*engine);
    // A failed load is logged and the engine is still returned, so a non-null result does not
    // prove that a scene is running.
    if (!engine->loadSceneNow(first)) log::error("The first scene \"" + first + "\" could not be started");
    return engine;
}

}  // namespace sky::app
