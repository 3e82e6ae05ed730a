/*
 * Builds a store details address from an app id and tests whether an address is a web one.
 * detailsUrl passes the id through percentEncode, so an & in it can't start another query
 * parameter.
 */
#include "kit/promo/StoreLink.h"

#include <cctype>

namespace sky::kit {

std::string StoreLink::detailsUrl(std::string_view id) {
    return std::string(kDetailsPage) + "?" + kIdKey + "=" + percentEncode(id);
}

std::string StoreLink::percentEncode(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, or a byte above 0x7F could be negative and c >> 4 would index before kHex.
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            // High half first: a space, 0x20, becomes %20.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool StoreLink::isWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        // Only url is lowered, so prefixes must be given in lower case.
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace sky::kit
