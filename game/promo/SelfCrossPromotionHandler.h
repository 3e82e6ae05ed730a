#pragma once
// The main promotion slot: one randomly chosen app of the downloaded list as a picture,
// with a play button that opens its store page. The list and its icons are cached in
// the data folder and refreshed at most once per run, when the server has a newer one.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/promo/PromoSlot.h"

class SelfCrossPromotionHandler : public PromoSlot<SelfCrossPromotionHandler> {
    SKY_COMPONENT(SelfCrossPromotionHandler)
  public:
    static constexpr const char* kLogPrefix = "SelfCrossPromo";
    static constexpr const char* kCachePrefix = "selfpromo";

    // Wired in the scene (to close the window, say); this component gives them no behaviour.
    sky::Ref<sky::Button> OkBtn;
    sky::Ref<sky::Object> PromoWindow;

    sky::Routine updateMoreAppsPage(std::string json);
    // The window opens once, when an app with its icon is ready; closed by the player, it
    // stays closed for this visit, whatever a later download brings.
    void showSlot(bool on);

  private:
    friend class CrossPromoFlow<SelfCrossPromotionHandler>;
    sky::Routine afterDownload(std::string json) { return updateMoreAppsPage(std::move(json)); }

    bool offered_ = false;
};
