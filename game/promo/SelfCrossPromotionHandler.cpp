/*
 * Adds OkBtn and PromoWindow to the common slot fields, and lets the window open only once per
 * component.
 */
#include "game/promo/SelfCrossPromotionHandler.h"

#include "engine/core/Reflection.h"
#include "game/promo/PromoSlotFields.h"

using namespace sky;

SKY_DESCRIBE(SelfCrossPromotionHandler) {
    describePromoSlot(c);
    c.field("OkBtn", &SelfCrossPromotionHandler::OkBtn)
        .field("PromoWindow", &SelfCrossPromotionHandler::PromoWindow);
}

Routine SelfCrossPromotionHandler::updateMoreAppsPage(std::string json) {
    return Flow::updateDescriptor(*this, std::move(json));
}

void SelfCrossPromotionHandler::showSlot(bool on) {
    // Hiding still works after the window was offered; only another opening is dropped.
    if (!PromoWindow.get() || (on && offered_)) return;
    PromoWindow->setActive(on);
    offered_ = offered_ || on;
}
