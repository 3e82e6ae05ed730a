/*
 * Turns descriptor text into a version number and a list of app entries, or refuses it with a
 * reason. read() parses within a depth and a byte limit, looks up the version and the Android
 * list, and passes the kept elements one by one to readItem(). The first failure ends the reading.
 */
#include "game/promo/CrossPromoReader.h"

#include <algorithm>

#include "engine/platform/SafeJson.h"
#include "kit/promo/CrossPromoCache.h"

namespace {

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

bool CrossPromoReader::read(std::string_view json, int32_t& version, std::vector<AppItem>& items,
                            std::string* why, std::string* note) {
    auto doc =
        sky::json::parseUntrusted(json, kMaxDepth, sky::kit::CrossPromoCache::kMaxDescriptorBytes, why);
    if (!doc) return false;
    auto v = sky::json::getInt(*doc, KEY_VERSION);
    if (!v) return setWhy(why, std::string("no whole number \"") + KEY_VERSION + "\""), false;
    // The two parts join to "AppsList-Android".
    const std::string listKey = std::string(KEY_APPLIST) + KEY_ANDROID;
    const nlohmann::json* list = sky::json::getArray(*doc, listKey);
    if (!list) return setWhy(why, "no array \"" + listKey + "\""), false;
    // A longer list is still ours: show the first ones. The bound keeps icons (downloads,
    // files, decoded memory) bounded; the whole text is already bounded in bytes.
    const size_t count = std::min(list->size(), kMaxApps);
    if (note) note->clear();
    if (list->size() > kMaxApps && note)
        *note = "the list has " + std::to_string(list->size()) + " apps; showing the first " +
                std::to_string(kMaxApps) + ", the rest are left out";
    // Entries gather in a local list, so a bad one halfway through leaves the caller's version and
    // items as they were.
    std::vector<AppItem> out;
    out.reserve(count);
    // Elements past the cut are not looked at: with 60 apps, a faulty entry 55 does not fail the
    // descriptor.
    for (size_t i = 0; i < count; ++i) {
        std::string itemWhy;
        auto item = readItem((*list)[i], &itemWhy);
        if (!item) return setWhy(why, "app " + std::to_string(i) + ": " + itemWhy), false;
        out.push_back(std::move(*item));
    }
    version = *v;
    items = std::move(out);
    return true;
}

std::optional<AppItem> CrossPromoReader::readItem(const nlohmann::json& node, std::string* why) {
    if (!node.is_object()) return setWhy(why, "not an object"), std::nullopt;
    AppItem item;
    struct Key {
        const char* name;
        std::string AppItem::*member;
    };
    // Pairs each key with the member it fills; the first one without text is the one the reason
    // names.
    for (const Key& k :
         {Key{"AppTitle", &AppItem::AppTitle}, Key{"IconUrl", &AppItem::IconUrl}, Key{"Id", &AppItem::Id}}) {
        auto text = sky::json::getString(node, k.name);
        if (!text) return setWhy(why, std::string("no text \"") + k.name + "\""), std::nullopt;
        item.*k.member = std::move(*text);
    }
    return item;
}
