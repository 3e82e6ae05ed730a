#pragma once
// The second promotion slot (a native-ad look): the same cycle as the main slot, with
// its own cache files and its own once-per-run refresh. One random app of the list as a
// picture, with a play button that opens its store page.
#include <string>

#include "game/promo/PromoSlot.h"

class NativeAdsHandler : public PromoSlot<NativeAdsHandler> {
    SKY_COMPONENT(NativeAdsHandler)
  public:
    static constexpr const char* kLogPrefix = "NativeAds";
    static constexpr const char* kCachePrefix = "nativeads";

    sky::Routine updateNativeAds(std::string json);
    // The tile (the picture and its INSTALL button) shows only with an app to promote.
    void showSlot(bool on);

  private:
    friend class CrossPromoFlow<NativeAdsHandler>;
    sky::Routine afterDownload(std::string json) { return updateNativeAds(std::move(json)); }
};
