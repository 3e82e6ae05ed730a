#pragma once
// Reads the cross-promotion descriptor, text that comes from our server or from a cache
// file anyone can edit. Strict: a descriptor with a missing or mistyped value is not
// read at all, so a half-understood list never reaches the cache or the screen.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/promo/AppItem.h"

class CrossPromoReader {
  public:
    static constexpr const char* KEY_VERSION = "Version";
    static constexpr const char* KEY_APPLIST = "AppsList";
    static constexpr const char* KEY_IOS = "-iOS";
    static constexpr const char* KEY_ANDROID = "-Android";

    // Each listed app costs an icon download, a file and a decoded icon: a longer list is
    // cut to its first kMaxApps apps.
    static constexpr size_t kMaxApps = 50;
    static constexpr size_t kMaxDepth = 16;

    // Version and items of a descriptor (the Android list); false with why on failure.
    // `note`, when given, says what was left out of a list that was read (else empty).
    static bool read(std::string_view json, int32_t& version, std::vector<AppItem>& items,
                     std::string* why = nullptr, std::string* note = nullptr);
    // One app entry: "AppTitle", "IconUrl" and "Id", all texts; other keys are ignored.
    static std::optional<AppItem> readItem(const nlohmann::json& node, std::string* why = nullptr);
};
