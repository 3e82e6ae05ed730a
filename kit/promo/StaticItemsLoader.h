#pragma once
// The more-apps list the game ships with, shown before any descriptor has been
// downloaded. Entries per platform; the owner reads them once and removes the loader.
#include <vector>

#include "engine/core/Component.h"
#include "kit/promo/StaticAppEntry.h"

namespace sky::kit {

class StaticItemsLoader : public Component {
    SKY_COMPONENT(StaticItemsLoader)
  public:
    std::vector<StaticAppEntry> androidItems;
    std::vector<StaticAppEntry> iosItems;
};

}  // namespace sky::kit
