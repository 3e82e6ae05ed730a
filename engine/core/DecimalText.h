#pragma once
// Plain decimal text for doubles (no exponent), shortest form that reads back the same.
// Uses std::to_chars / from_chars where the standard library has them for doubles, and
// the C library otherwise (the browser build's library has them for integers only).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

inline std::string fixedText(double v) {
#if defined(__cpp_lib_to_chars)
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
#else
    if (!std::isfinite(v)) return std::signbit(v) && std::isinf(v) ? "-inf" : std::isinf(v) ? "inf" : "nan";
    char buf[400];
    for (int digits = 0; digits <= 340; ++digits) {
        int n = std::snprintf(buf, sizeof buf, "%.*f", digits, v);
        if (n <= 0 || n >= int(sizeof buf)) return "?";
        if (std::strtod(buf, nullptr) == v) return std::string(buf, size_t(n));
    }
    return "?";
#endif
}

// The whole text as a fixed-notation number: an optional '-', digits with at most one
// point, nothing else (no sign '+', no exponent, no spaces). Infinity and NaN come back
// as read; the caller decides about them.
inline std::optional<double> parseFixed(std::string_view text) {
#if defined(__cpp_lib_to_chars)
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
#else
    std::string_view body = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (body == "inf" || body == "infinity" || body == "nan")
        return std::strtod(std::string(text).c_str(), nullptr);
    bool point = false, digit = false;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
#endif
}

}  // namespace sky
