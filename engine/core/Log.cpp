#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sky::log {
namespace {

void printToStdout(Level level, std::string_view text) {
    std::string line = std::string(levelPrefix(level)) + ": " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

Sink& currentSink() {
    static Sink sink = printToStdout;
    return sink;
}

void appendHex(std::string& out, unsigned char c) {
    static const char* const hex = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
}

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 (overlong forms,
// surrogates and code points past U+10FFFF are not well-formed).
size_t utf8Length(std::string_view s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    unsigned char d = at(i + 1);
    if (c == 0xE0 && d < 0xA0) return 0;  // overlong
    if (c == 0xED && d > 0x9F) return 0;  // surrogate
    if (c == 0xF0 && d < 0x90) return 0;  // overlong
    if (c == 0xF4 && d > 0x8F) return 0;  // past U+10FFFF
    return n;
}

}  // namespace

std::string escapeForLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n", ++i;
        } else if (c == '\r') {
            out += "\\r", ++i;
        } else if (c == '\t') {
            out += "\\t", ++i;
        } else if (c < 0x80) {
            appendHex(out, c), ++i;
        } else if (size_t n = utf8Length(text, i)) {
            // C1 controls (U+0080..U+009F, NEL among them) end lines in some terminals, and
            // the line and paragraph separators U+2028 / U+2029 in line splitters that follow
            // Unicode: escaped like the ASCII controls.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            const bool c1 = c == 0xC2 && next < 0xA0;
            const bool separator =
                c == 0xE2 && next == 0x80 && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8;
            if (c1 || separator) {
                for (size_t k = 0; k < n; ++k) appendHex(out, static_cast<unsigned char>(text[i + k]));
            } else {
                out.append(text.substr(i, n));
            }
            i += n;
        } else {
            appendHex(out, c), ++i;
        }
    }
    return out;
}

const char* levelPrefix(Level level) {
    switch (level) {
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
        default:
            return "log";
    }
}

Sink setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = sink ? std::move(sink) : Sink(printToStdout);
    return previous;
}

void write(Level level, std::string_view text) {
    // Text from outside (server answers, stored keys, file names) reaches the log in
    // many places; escaping here, once, means no caller can forge or break a line.
    currentSink()(level, escapeForLine(text));
}

}  // namespace sky::log
