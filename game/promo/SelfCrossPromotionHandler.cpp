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
