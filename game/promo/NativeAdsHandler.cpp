/*
 * Describes the slot's fields, forwards downloaded text to Flow and switches its two widgets.
 */
#include "game/promo/NativeAdsHandler.h"

#include "engine/core/Reflection.h"
#include "game/promo/PromoSlotFields.h"

using namespace sky;

SKY_DESCRIBE(NativeAdsHandler) {
    describePromoSlot(c);
}

Routine NativeAdsHandler::updateNativeAds(std::string json) {
    return Flow::updateDescriptor(*this, std::move(json));
}

void NativeAdsHandler::showSlot(bool on) {
    // Either reference may be empty; the other is still switched.
    if (PromoImage.get()) PromoImage->object().setActive(on);
    if (PlayBtn.get()) PlayBtn->object().setActive(on);
}
