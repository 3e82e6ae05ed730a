/*
 * Writes a descriptor's version and app count to the info log.
 */
#include "game/promo/MoreAppsDescriptor.h"

#include <string>

#include "engine/core/Log.h"

void MoreAppsDescriptor::Print() const {
    sky::log::info("Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount));
}
