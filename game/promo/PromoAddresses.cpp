#include "game/promo/PromoAddresses.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace promo {

std::string configuredAddress(sky::Engine& engine, const std::string& handler) {
    auto path = engine.config().assetDir / "config" / "promo.json";
    std::ifstream in(path);
    if (!in) return {};
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        sky::log::warning("Promotion settings: " + path.string() + " is not a JSON object");
        return {};
    }
    auto it = j.find(handler);
    if (it == j.end()) return {};
    if (!it->is_string()) {
        sky::log::warning("Promotion settings: \"" + handler + "\" is not text");
        return {};
    }
    return it->get<std::string>();
}

}  // namespace promo
