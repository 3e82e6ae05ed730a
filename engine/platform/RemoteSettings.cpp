/*
 * Answers lookups of named booleans from two maps: the values last loaded or fetched, and
 * overrides laid on top of them. The constructor fills the first map from the cache file;
 * storeFetched() replaces it and rewrites that file. Both go through parse() into a separate map
 * that is moved into place only on success, so a rejected text leaves the current values alone.
 * Overrides stay out of the file and survive a fetch.
 */
#include "engine/platform/RemoteSettings.h"

#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/SafeJson.h"

namespace sky {
namespace fs = std::filesystem;

RemoteSettings::RemoteSettings(fs::path dataDir)
    : dataDir_(std::move(dataDir)), cacheFile_(dataDir_ / "remote-settings.json") {
    std::error_code ec;
    if (!fs::exists(cacheFile_, ec)) return;

    const auto size = fs::file_size(cacheFile_, ec);
    std::string text;
    std::string why;
    // On failure size holds the largest uintmax_t value, so ec has to be tested before the limit.
    if (ec) {
        // parse() applies the same limit; testing it here keeps an oversized file from being read
        // into memory.
        why = ec.message();
    } else if (size > json::kDefaultMaxBytes) {
        why = "file too large (" + std::to_string(size) + " bytes)";
    } else {
        std::ifstream in(cacheFile_, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) why = "cannot read the file";
    }
    Values loaded;
    if (why.empty() && parse(text, "cached", loaded, why)) {
        values_ = std::move(loaded);
        return;
    }
    log::warning("remote settings: ignoring the cache " + cacheFile_.string() + " (" + why +
                 "); using the defaults");
}

bool RemoteSettings::readBool(std::string_view name, bool fallback) const {
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    if (auto it = values_.find(name); it != values_.end()) return it->second;
    return fallback;
}

void RemoteSettings::setOverride(std::string_view name, bool value) {
    overrides_[std::string(name)] = value;
}

bool RemoteSettings::storeFetched(std::string_view jsonText) {
    Values fetched;
    std::string why;
    if (!parse(jsonText, "fetched", fetched, why)) {
        log::warning("remote settings: rejected a fetched document (" + why +
                     "); keeping the cached settings");
        return false;
    }
    // The whole map is replaced, not merged: a name absent from the new document goes back to the
    // caller's fallback unless it is overridden.
    values_ = std::move(fetched);
    writeCache(values_);
    return true;
}

bool RemoteSettings::parse(std::string_view text, const std::string& source, Values& out, std::string& why) {
    std::optional<nlohmann::json> doc =
        json::parseUntrusted(text, json::kDefaultMaxDepth, json::kDefaultMaxBytes, &why);
    if (!doc) return false;
    if (!doc->is_object()) {
        why = "not a JSON object";
        return false;
    }
    for (const auto& [name, value] : doc->items()) {
        if (value.is_boolean()) {
            out[name] = value.get<bool>();
        } else {
            // A wrong type costs only its own entry: {"x": true, "y": 1} gives x alone and parse()
            // still succeeds.
            log::warning("remote settings: " + source + " value of \"" + name + "\" is not a boolean (" +
                         value.type_name() + "); ignored");
        }
    }
    return true;
}

bool RemoteSettings::writeCache(const Values& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [name, value] : values) doc[name] = value;
    // dump() throws on ill-formed UTF-8; the names came through parse(), which has already refused
    // such text.
    const std::string text = doc.dump(2) + "\n";

    std::string why;
    if (writeFileAtomically(cacheFile_, text, &why)) return true;
    log::error("remote settings: could not update the cache " + cacheFile_.string() + " (" + why +
               "); the fetched values apply to this run only");
    return false;
}

}  // namespace sky
