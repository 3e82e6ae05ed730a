#pragma once
// The second promotion slot (a native-ad look): the same cycle as the main slot, with
// its own cache files and its own once-per-run refresh. One random app of the list as a
// picture, with a play button that opens its store page.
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

class NativeAdsHandler : public sky::Component {
    SKY_COMPONENT(NativeAdsHandler)
  public:
    using Descriptor = CrossPromoDescriptor;
    static constexpr const char* kLogPrefix = "NativeAds";
    static constexpr const char* kCachePrefix = "nativeads";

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
    static bool _updatesChecked;
    int32_t randomNumberofApps = 0;
    std::string id;

    static std::optional<CrossPromoDescriptor> parseResponse(const std::string& json);
    static std::optional<AppItem> parseItem(const nlohmann::json& node);
    void loadConfig();
    void checkForUpdates();
    sky::Routine DownloadJsonDescriptor();
    sky::Routine updateNativeAds(std::string json);
    sky::Routine updateUI(bool forceReplace);
    sky::Routine downloadImage(int index);
    std::function<void()> getBtnAction(const std::string& id);

    // All tests share one process; each starts as a fresh run.
    static void resetForTests() { _updatesChecked = false; }

    void onStart() override;

  private:
    friend class CrossPromoFlow<NativeAdsHandler>;
    using Flow = CrossPromoFlow<NativeAdsHandler>;

    sky::Routine afterDownload(std::string json) { return updateNativeAds(std::move(json)); }
    sky::Routine showIcon(int, bool, AppItem) { return {}; }
    sky::Routine showDescriptor(CrossPromoDescriptor desc, std::vector<bool> loaded);

    bool imageDownloaded_ = false;
};
