#pragma once
#include <cstdint>
#include <vector>

#include "game/promo/AppItem.h"

// A downloaded list of promoted apps, as the more-apps list keeps it.
struct MoreAppsDescriptor {
    int32_t Version = 0;
    int32_t AppsCount = 0;  // Items.size()
    std::vector<AppItem> Items;

    void Print() const;
};
