/*
 * Looks up a handler's download address in the promotion settings, giving an empty string when
 * there is none to use.
 */
#include "game/promo/PromoAddresses.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ConfigFile.h"

namespace promo {

std::string configuredAddress(sky::Engine& engine, const std::string& handler) {
    auto path = engine.config().assetDir / "config" / "promo.json";
    sky::ConfigFile file = sky::ConfigFile::read(path);
    // A missing file or key counts as not configured and stays silent; one of the wrong kind is
    // logged.
    if (file.status == sky::ConfigFile::Status::Missing) return {};
    if (file.status == sky::ConfigFile::Status::NotAnObject) {
        sky::log::warning("Promotion settings: " + path.string() + " is not a JSON object");
        return {};
    }
    if (!file.values.contains(handler)) return {};
    if (auto s = sky::json::getString(file.values, handler)) return *s;
    sky::log::warning("Promotion settings: \"" + handler + "\" is not text");
    return {};
}

}  // namespace promo
