/*
 * Registers the two per-platform entry lists as fields under their own names.
 */
#include "kit/promo/StaticItemsLoader.h"

#include "engine/core/Reflection.h"

namespace sky::kit {

SKY_DESCRIBE(StaticItemsLoader) {
    c.field("androidItems", &StaticItemsLoader::androidItems).field("iosItems", &StaticItemsLoader::iosItems);
}

}  // namespace sky::kit
