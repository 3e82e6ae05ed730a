#pragma once
// The game's log. Every line goes to one sink; the automation driver prints them as
// "log: TEXT", "warning: TEXT" and "error: TEXT".
#include <functional>
#include <string>
#include <string_view>

namespace sky::log {

enum class Level { Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view)>;

// Every line reaches the sink as one line of valid UTF-8: control characters and bytes
// that are not UTF-8 are written as escapes (\n, \t, \r, \xNN); other text is unchanged.
std::string escapeForLine(std::string_view text);

// Replaces the sink; returns the previous one. The default prints to standard output.
Sink setSink(Sink sink);

void write(Level level, std::string_view text);
inline void info(std::string_view text) {
    write(Level::Info, text);
}
inline void warning(std::string_view text) {
    write(Level::Warning, text);
}
inline void error(std::string_view text) {
    write(Level::Error, text);
}

const char* levelPrefix(Level level);  // "log", "warning", "error"

}  // namespace sky::log
