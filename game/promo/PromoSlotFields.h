#pragma once
// The fields and operations both promo slots show to scenes and the driver; included by
// the two slots' sources, which describe their classes with it.
#include "engine/core/Reflection.h"
#include "game/promo/PromoSlot.h"

template <class C>
void describePromoSlot(sky::ClassBuilder<C>& c) {
    c.field("logOn", &PromoSlot<C>::logOn)
        .field("configFileUrl", &PromoSlot<C>::configFileUrl)
        .field("downloadTimeoutSeconds", &PromoSlot<C>::downloadTimeoutSeconds)
        .field("PromoImage", &PromoSlot<C>::PromoImage)
        .field("PlayBtn", &PromoSlot<C>::PlayBtn)
        .readOnly("_currentDesc",
                  [](const C& h) {
                      if (!h._currentDesc) return sky::Json();
                      return sky::Json{{"Version", h._currentDesc->Version},
                                       {"AppsCount", h._currentDesc->AppsCount}};
                  })
        .readOnly("_updatesChecked", [](const C&) { return sky::Json(C::_updatesChecked); })
        .readOnly("randomNumberofApps", [](const C& h) { return sky::Json(h.randomNumberofApps); })
        .readOnly("id", [](const C& h) { return sky::Json(h.id); })
        .op("checkForUpdates", &PromoSlot<C>::checkForUpdates);
}
