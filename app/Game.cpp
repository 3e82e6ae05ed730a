#include "app/Game.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sky::app {

std::string firstSceneName(const std::filesystem::path& assetDir) {
    std::ifstream in(assetDir / "config" / "game.json");
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_object() && j.contains("firstScene") && j["firstScene"].is_string())
        return j["firstScene"].get<std::string>();
    log::warning("assets/config/game.json names no firstScene; starting \"Start\"");
    return "Start";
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
    auto engine = std::make_unique<Engine>(std::move(cfg));
    std::string first = firstSceneName(options.assetDir);
    if (!engine->loadSceneNow(first)) log::error("The first scene \"" + first + "\" could not be started");
    return engine;
}

}  // namespace sky::app
