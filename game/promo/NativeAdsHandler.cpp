#include "game/promo/NativeAdsHandler.h"

using namespace sky;

SKY_DESCRIBE(NativeAdsHandler) {
    NativeAdsHandler::describeSlot(c);
}

Routine NativeAdsHandler::updateNativeAds(std::string json) {
    return Flow::updateDescriptor(*this, std::move(json));
}

void NativeAdsHandler::showSlot(bool on) {
    if (PromoImage.get()) PromoImage->object().setActive(on);
    if (PlayBtn.get()) PlayBtn->object().setActive(on);
}
