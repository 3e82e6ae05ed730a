#pragma once
// What the two promotion slots (SelfCrossPromotionHandler, NativeAdsHandler) have in
// common: the scene fields, the descriptor state and the named operations of the cache,
// download and refresh cycle. Each slot is still its own component class with its own
// static `_updatesChecked`, log prefix and cache files; `Self` names it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/promo/CrossPromoDescriptor.h"
#include "game/promo/CrossPromoFlow.h"
#include "game/promo/CrossPromoReader.h"

template <class Self>
class PromoSlot : public sky::Component {
  public:
    using Descriptor = CrossPromoDescriptor;

    static constexpr const char* KEY_VERSION = CrossPromoReader::KEY_VERSION;
    static constexpr const char* KEY_APPLIST = CrossPromoReader::KEY_APPLIST;
    static constexpr const char* KEY_IOS = CrossPromoReader::KEY_IOS;
    static constexpr const char* KEY_ANDROID = CrossPromoReader::KEY_ANDROID;

    bool logOn = false;
    std::string configFileUrl;
    float downloadTimeoutSeconds = 15;  // per download
    sky::Ref<sky::Image> PromoImage;
    sky::Ref<sky::Button> PlayBtn;

    std::optional<CrossPromoDescriptor> _currentDesc;
    static inline bool _updatesChecked = false;  // one per slot class
    int32_t randomNumberofApps = 0;
    std::string id;

    static std::optional<CrossPromoDescriptor> parseResponse(const std::string& json) {
        return Flow::parseResponse(json);
    }
    static std::optional<AppItem> parseItem(const nlohmann::json& node) {
        return CrossPromoReader::readItem(node);
    }
    void loadConfig() { Flow::loadConfig(self()); }
    void checkForUpdates() { Flow::checkForUpdates(self()); }
    sky::Routine DownloadJsonDescriptor() { return Flow::DownloadJsonDescriptor(self()); }
    sky::Routine updateUI(bool forceReplace) { return Flow::updateUI(self(), forceReplace); }
    sky::Routine downloadImage(int index) { return Flow::downloadImage(self(), index); }
    std::function<void()> getBtnAction(const std::string& appId) { return Flow::getBtnAction(self(), appId); }

    // Nothing of the slot shows until an entry with its icon is ready to be shown.
    void onStart() override {
        self().showSlot(false);
        Flow::firstActive(self());
    }

  protected:
    friend class CrossPromoFlow<Self>;
    using Flow = CrossPromoFlow<Self>;

    sky::Routine showIcon(int, bool, AppItem) { return {}; }
    sky::Routine showDescriptor(CrossPromoDescriptor desc, std::vector<bool> loaded) {
        return Flow::showRandomApp(self(), std::move(desc), std::move(loaded));
    }

    bool imageDownloaded_ = false;

  private:
    Self& self() { return static_cast<Self&>(*this); }
};
