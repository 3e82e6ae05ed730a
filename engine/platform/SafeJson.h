#pragma once
// Reading JSON that comes from outside the game (downloads, cache files a user may have
// edited). Nothing here throws: bad text gives nullopt, a missing or mistyped key gives
// nullopt/nullptr, so callers write their own log line and fall back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sky::json {

inline constexpr size_t kDefaultMaxDepth = 32;
inline constexpr size_t kDefaultMaxBytes = 1024 * 1024;

// Parses text of at most maxBytes bytes whose arrays/objects nest at most maxDepth deep
// (a top-level object is depth 1). Rejects invalid syntax and ill-formed UTF-8.
// why, when given, receives the reason of a rejection.
std::optional<nlohmann::json> parseUntrusted(std::string_view text, size_t maxDepth = kDefaultMaxDepth,
                                             size_t maxBytes = kDefaultMaxBytes, std::string* why = nullptr);

// Deepest array/object nesting of text, counting only brackets outside string literals.
// Stops counting once the depth passes limit, so a hostile text costs one linear scan.
size_t nestingDepth(std::string_view text, size_t limit = SIZE_MAX);

// Typed reads of one value. Integers only for asInt (no 3.0), within the int32 range.
std::optional<std::string> asString(const nlohmann::json& value);
std::optional<int32_t> asInt(const nlohmann::json& value);
std::optional<bool> asBool(const nlohmann::json& value);

// Typed reads of obj[key]; nullopt when obj is not an object, the key is absent or the
// value has another type.
std::optional<std::string> getString(const nlohmann::json& obj, std::string_view key);
std::optional<int32_t> getInt(const nlohmann::json& obj, std::string_view key);
std::optional<bool> getBool(const nlohmann::json& obj, std::string_view key);
// Arrays and objects are returned by pointer into obj (no copy); nullptr when absent or
// of another type. The pointer lives as long as obj is not modified.
const nlohmann::json* getArray(const nlohmann::json& obj, std::string_view key);
const nlohmann::json* getObject(const nlohmann::json& obj, std::string_view key);

}  // namespace sky::json
