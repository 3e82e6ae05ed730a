/*
 * Turns text into a JSON tree under limits on size and nesting, then reads values out of it by
 * strict type. parseUntrusted() runs its cheap scans before the parser, with nestingDepth() as the
 * last of them. The keyed getters share member() for the lookup, then apply the matching reader's
 * type test, or their own for arrays and objects. A failure comes back as an empty optional or a
 * null pointer.
 */
#include "engine/platform/SafeJson.h"

#include <exception>
#include <limits>

namespace sky::json {
namespace {

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

const nlohmann::json* member(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    try {
        auto it = obj.find(std::string(key));
        return it == obj.end() ? nullptr : &*it;
    } catch (...) {
        return nullptr;  // only std::bad_alloc can get here
    }
}

}  // namespace

// Scanning bytes is enough: in UTF-8 each byte of a multi-byte character is 0x80 or above, so none
// can pass for a quote, backslash or bracket.
size_t nestingDepth(std::string_view text, size_t limit) {
    size_t depth = 0;
    size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The byte after a backslash is skipped whatever it is. In "\\" the second backslash
            // uses up the escape, so the next quote closes the string; in "\"[" the inner quote is
            // skipped and the bracket stays text.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                // The result is then limit + 1: "[[[[" with limit 2 stops at the third bracket and
                // returns 3, enough for the caller's comparison.
                if (deepest > limit) return deepest;
                break;
            case ']':
            case '}':
                // An unbalanced closer is a syntax error the parser reports; just don't wrap.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> parseUntrusted(std::string_view text, size_t maxDepth, size_t maxBytes,
                                             std::string* why) {
    if (text.size() > maxBytes) {
        setWhy(why, "text too large (" + std::to_string(text.size()) + " bytes)");
        return std::nullopt;
    }
    // The parser takes a NUL byte for the end of input and would ignore what follows.
    if (text.find('\0') != std::string_view::npos) {
        setWhy(why, "NUL byte in text");
        return std::nullopt;
    }
    // Depth is checked before the parser runs so a "[[[[..." bomb never builds a tree.
    if (nestingDepth(text, maxDepth) > maxDepth) {
        setWhy(why, "nesting deeper than " + std::to_string(maxDepth));
        return std::nullopt;
    }
    try {
        // With exceptions off, a syntax error comes back as a discarded value, tested below; the
        // catch blocks remain for failures such as running out of memory.
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                                     /*allow_exceptions=*/false, /*ignore_comments=*/false);
        if (value.is_discarded()) {
            setWhy(why, "invalid JSON");
            return std::nullopt;
        }
        return value;
    } catch (const std::exception& e) {
        setWhy(why, std::string("invalid JSON: ") + e.what());
    } catch (...) {
        setWhy(why, "invalid JSON");
    }
    return std::nullopt;
}

std::optional<std::string> asString(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    // Copying the string into the result allocates and can throw.
    try {
        return value.get_ref<const std::string&>();
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<int32_t> asInt(const nlohmann::json& value) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Unsigned goes first because is_number_integer() is true for it as well: 18446744073709551615
    // read as int64_t would become -1 and pass the range test. Here it is above hi and gives
    // nullopt, as does 2147483648.
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(hi)) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < lo || v > hi) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

std::optional<bool> asBool(const nlohmann::json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

// A key that holds a JSON null fails the type test, so it gives nullopt just like an absent key.
std::optional<std::string> getString(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* v = member(obj, key);
    return v ? asString(*v) : std::nullopt;
}

std::optional<int32_t> getInt(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* v = member(obj, key);
    return v ? asInt(*v) : std::nullopt;
}

std::optional<bool> getBool(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* v = member(obj, key);
    return v ? asBool(*v) : std::nullopt;
}

const nlohmann::json* getArray(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* v = member(obj, key);
    return v && v->is_array() ? v : nullptr;
}

const nlohmann::json* getObject(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* v = member(obj, key);
    return v && v->is_object() ? v : nullptr;
}

}  // namespace sky::json
