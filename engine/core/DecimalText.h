#pragma once
// Plain decimal text for doubles (no exponent), shortest form that reads back the same.
// Uses std::to_chars / from_chars where the standard library has them for doubles, and
// the C library otherwise (the browser build's library has them for integers only).
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace sky {
namespace decimal_c {

// The C library's way; kept compiled everywhere so a test holds it to the standard's.
inline std::string fixedText(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[400];
    for (int digits = 0; digits <= 340; ++digits) {
        int n = std::snprintf(buf, sizeof buf, "%.*f", digits, v);
        if (n <= 0 || n >= int(sizeof buf)) return "?";
        if (std::strtod(buf, nullptr) == v) return std::string(buf, size_t(n));
    }
    return "?";
}

inline std::optional<double> parseFixed(std::string_view text) {
    std::string_view body = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    std::string lower(body);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    bool special = lower == "inf" || lower == "infinity" || lower == "nan";
    bool point = false, digit = false;
    for (char c : special ? std::string_view() : body) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!special && !digit) return std::nullopt;
    errno = 0;
    double v = std::strtod(std::string(text).c_str(), nullptr);
    if (!special && errno == ERANGE) return std::nullopt;  // too large or too small to hold
    return v;
}

}  // namespace decimal_c

inline std::string fixedText(double v) {
#if defined(__cpp_lib_to_chars)
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
#else
    return decimal_c::fixedText(v);
#endif
}

// The whole text as a fixed-notation number: an optional '-', digits with at most one
// point, nothing else (no sign '+', no exponent, no spaces); or inf, infinity, nan. A
// value too large or too small to hold is refused.
inline std::optional<double> parseFixed(std::string_view text) {
#if defined(__cpp_lib_to_chars)
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
#else
    return decimal_c::parseFixed(text);
#endif
}

}  // namespace sky
