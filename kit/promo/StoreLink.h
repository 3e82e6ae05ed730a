#pragma once
// Store addresses for promoted apps: the web details page with the app's id in the
// query, encoded so that an id from a server can only ever be a query value.
#include <string>
#include <string_view>

namespace sky::kit {

class StoreLink {
  public:
    static constexpr const char* kDetailsPage = "https://play.google.com/store/apps/details";
    static constexpr const char* kIdKey = "id";

    // kDetailsPage + "?id=" + the encoded id.
    static std::string detailsUrl(std::string_view id);
    // Keeps A-Z a-z 0-9 - . _ ~ and percent-encodes every other byte.
    static std::string percentEncode(std::string_view text);
    // True for http:// and https:// addresses (either case), the only ones we fetch.
    static bool isWebAddress(std::string_view url);
};

}  // namespace sky::kit
