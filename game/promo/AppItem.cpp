/*
 * Writes one promoted app to the log as a single line.
 */
#include "game/promo/AppItem.h"

#include "engine/core/Log.h"

void AppItem::Print() const {
    sky::log::info("Title: " + AppTitle + ", icon url: " + IconUrl + ", id: " + Id);
}
