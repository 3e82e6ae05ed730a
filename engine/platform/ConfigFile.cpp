/*
 * Turns a file or a text into a JSON object plus a status; reading a file ends in the same parse
 * as text.
 */
#include "engine/platform/ConfigFile.h"

#include <fstream>
#include <sstream>

namespace sky {

ConfigFile ConfigFile::read(const std::filesystem::path& file, size_t maxBytes, size_t maxDepth) {
    std::ifstream in(file, std::ios::binary);
    // The default value has status Missing, which therefore also covers a file that exists but
    // cannot be opened.
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return fromText(ss.str(), maxBytes, maxDepth);
}

ConfigFile ConfigFile::fromText(std::string_view text, size_t maxBytes, size_t maxDepth) {
    ConfigFile c;
    auto doc = json::parseUntrusted(text, maxDepth, maxBytes, &c.why);
    if (!doc || !doc->is_object()) {
        c.status = Status::NotAnObject;
        // Valid JSON such as [1] is no object either, and then the parser may have given no
        // reason.
        if (c.why.empty()) c.why = "wrong type";
        return c;
    }
    c.status = Status::Read;
    c.values = std::move(*doc);
    return c;
}

}  // namespace sky
