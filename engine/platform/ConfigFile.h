#pragma once
// A settings file shipped beside the scenes (assets/config/*.json), read the one way every
// reader of them shares: whole, bounded, as untrusted JSON (a user may have edited it),
// and an object at the top. The caller writes its own log line for a file that is not read.
#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/SafeJson.h"

namespace sky {

struct ConfigFile {
    enum class Status { Read, Missing, NotAnObject };
    Status status = Status::Missing;
    nlohmann::json values = nlohmann::json::object();  // empty unless read
    std::string why;                                   // what is wrong with a NotAnObject file

    static ConfigFile read(const std::filesystem::path& file, size_t maxBytes = json::kDefaultMaxBytes,
                           size_t maxDepth = json::kDefaultMaxDepth);
    // Reads text that is already in memory (`why` as above).
    static ConfigFile fromText(std::string_view text, size_t maxBytes = json::kDefaultMaxBytes,
                               size_t maxDepth = json::kDefaultMaxDepth);
};

}  // namespace sky
