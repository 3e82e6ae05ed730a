/*
 * Logs a descriptor's version and app count; its items are printed separately.
 */
#include "game/promo/CrossPromoDescriptor.h"

#include <string>

#include "engine/core/Log.h"

void CrossPromoDescriptor::Print() const {
    sky::log::info("Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount));
}
