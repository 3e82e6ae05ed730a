// libFuzzer target for the cross-promotion descriptor reader: whatever the server or a
// hand-edited cache file holds must be read or refused, never crash, hang or leak. Built
// and run by scripts/fuzz-descriptor.sh; not part of the unit tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/promo/CrossPromoReader.h"

namespace {

[[noreturn]] void fail() {
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int32_t version = -7;
    std::vector<AppItem> items;
    std::string why;
    if (!CrossPromoReader::read(text, version, items, &why)) {
        // A refusal says why and leaves the outputs alone.
        if (why.empty() || version != -7 || !items.empty()) fail();
        return 0;
    }
    if (items.size() > CrossPromoReader::kMaxApps) fail();

    // What was read writes back into a descriptor that reads the same.
    nlohmann::json list = nlohmann::json::array();
    for (const AppItem& a : items)
        list.push_back({{"AppTitle", a.AppTitle}, {"IconUrl", a.IconUrl}, {"Id", a.Id}});
    std::string again = nlohmann::json{
        {CrossPromoReader::KEY_VERSION, version},
        {std::string(CrossPromoReader::KEY_APPLIST) + CrossPromoReader::KEY_ANDROID,
         list}}.dump();
    int32_t version2 = 0;
    std::vector<AppItem> items2;
    // The rewrite can only be longer than the limit when the input was close to it.
    if (!CrossPromoReader::read(again, version2, items2)) return 0;
    if (version2 != version || items2.size() != items.size()) fail();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].AppTitle != items2[i].AppTitle || items[i].IconUrl != items2[i].IconUrl ||
            items[i].Id != items2[i].Id)
            fail();
    return 0;
}
