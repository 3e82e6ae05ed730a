#include "app/Game.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sky::app {

namespace {
// Build settings kept beside the scenes: assets/config/game.json.
nlohmann::json gameConfig(const std::filesystem::path& assetDir) {
    std::ifstream in(assetDir / "config" / "game.json");
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!j.is_object()) {
        log::warning("assets/config/game.json is missing or not a JSON object");
        return nlohmann::json::object();
    }
    return j;
}
}  // namespace

std::vector<BuildIssue> checkGame(SceneLibrary& library) {
    // Without a game.json the tree is checked as scenes alone.
    std::ifstream in(library.assetDir() / "config" / "game.json");
    if (!in) return checkAllScenes(library);
    std::vector<BuildIssue> configIssues;
    auto config = nlohmann::json::parse(in, nullptr, false);
    std::string first = "Start";
    if (!config.is_object())
        configIssues.push_back({"config/game.json", "not a JSON object"});
    else if (config.contains("firstScene") && !config["firstScene"].is_string())
        configIssues.push_back({"config/game.json", "\"firstScene\" must be a scene name"});
    else if (config.contains("firstScene"))
        first = config["firstScene"].get<std::string>();
    auto all = checkAllScenes(library, configIssues.empty() ? first : std::string());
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
    auto config = gameConfig(options.assetDir);
    auto text = [&](const char* key, std::string fallback) {
        return config.contains(key) && config[key].is_string() ? config[key].get<std::string>() : fallback;
    };
    // The game's identity lives in its config: the engine is told, never assumes.
    cfg.storeId = text("storeId", "");
    if (cfg.dataDir.empty()) cfg.dataDir = Platform::defaultDataDir(text("dataFolder", "skyshift"));
    if (config.contains("remoteSettingsUrl") && config["remoteSettingsUrl"].is_string())
        cfg.remoteSettingsUrl = config["remoteSettingsUrl"].get<std::string>();
    std::string first = "Start";
    if (config.contains("firstScene") && config["firstScene"].is_string())
        first = config["firstScene"].get<std::string>();
    else
        log::warning("assets/config/game.json names no firstScene; starting \"Start\"");
    auto engine = std::make_unique<Engine>(std::move(cfg));
    if (!engine->loadSceneNow(first)) log::error("The first scene \"" + first + "\" could not be started");
    return engine;
}

}  // namespace sky::app
