#pragma once
// The more-apps list: every app of the downloaded list except this game, in list order,
// each with its icon, name and store link. The built-in list fills it until a
// descriptor is there; the more-apps button shows only while the list has entries.
// Needs a ScrollListView on its own object; a StaticItemsLoader there is optional.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/promo/CrossPromoFlow.h"
#include "game/promo/CrossPromoReader.h"
#include "game/promo/MoreAppsDescriptor.h"
#include "kit/promo/ScrollListView.h"

class MoreAppsHandler : public sky::Component {
    SKY_COMPONENT(MoreAppsHandler)
  public:
    using Descriptor = MoreAppsDescriptor;
    static constexpr const char* kLogPrefix = "MoreAppsPage";
    static constexpr const char* kCachePrefix = "moreapps";

    static constexpr const char* KEY_VERSION = CrossPromoReader::KEY_VERSION;
    static constexpr const char* KEY_APPLIST = CrossPromoReader::KEY_APPLIST;
    static constexpr const char* KEY_IOS = CrossPromoReader::KEY_IOS;
    static constexpr const char* KEY_ANDROID = CrossPromoReader::KEY_ANDROID;

    bool logOn = false;
    std::string configFileUrl;
    float downloadTimeoutSeconds = 15;  // per download
    sky::Ref<sky::Button> _moreAppsBtn;

    std::optional<MoreAppsDescriptor> _currentDesc;
    static bool _updatesChecked;

    static std::optional<MoreAppsDescriptor> parseResponse(const std::string& json);
    static std::optional<AppItem> parseItem(const nlohmann::json& node);
    void loadStaticItems();
    void loadConfig();
    void checkForUpdates();
    sky::Routine DownloadJsonDescriptor();
    sky::Routine updateMoreAppsPage(std::string json);
    sky::Routine updateUI(bool forceReplace);
    sky::Routine downloadImage(int index);
    std::function<void()> getBtnAction(const std::string& id);

    void onStart() override;

  private:
    friend class CrossPromoFlow<MoreAppsHandler>;
    using Flow = CrossPromoFlow<MoreAppsHandler>;

    sky::kit::ScrollListView& list() const { return object().require<sky::kit::ScrollListView>(); }
    sky::Routine afterDownload(std::string json) { return updateMoreAppsPage(std::move(json)); }
    sky::Routine showIcon(int index, bool loaded, AppItem item);
    sky::Routine showDescriptor(MoreAppsDescriptor desc, std::vector<bool> loaded);

    bool imageDownloaded_ = false;
    bool listCleared_ = false;  // in the running updateUI
};
