#include "game/promo/NativeAdsHandler.h"

#include "engine/core/Reflection.h"

using namespace sky;

bool NativeAdsHandler::_updatesChecked = false;

SKY_DESCRIBE(NativeAdsHandler) {
    using H = NativeAdsHandler;
    c.field("logOn", &H::logOn)
        .field("configFileUrl", &H::configFileUrl)
        .field("downloadTimeoutSeconds", &H::downloadTimeoutSeconds)
        .field("PromoImage", &H::PromoImage)
        .field("PlayBtn", &H::PlayBtn)
        .readOnly(
            "_currentDesc",
            [](const H& h) {
                if (!h._currentDesc) return Json();
                return Json{{"Version", h._currentDesc->Version}, {"AppsCount", h._currentDesc->AppsCount}};
            })
        .readOnly("_updatesChecked", [](const H&) { return Json(H::_updatesChecked); })
        .readOnly("randomNumberofApps", [](const H& h) { return Json(h.randomNumberofApps); })
        .readOnly("id", [](const H& h) { return Json(h.id); })
        .op("checkForUpdates", &H::checkForUpdates);
}

void NativeAdsHandler::onStart() {
    Flow::firstActive(*this);
}

std::optional<CrossPromoDescriptor> NativeAdsHandler::parseResponse(const std::string& json) {
    return Flow::parseResponse(json);
}

std::optional<AppItem> NativeAdsHandler::parseItem(const nlohmann::json& node) {
    return CrossPromoReader::readItem(node);
}

void NativeAdsHandler::loadConfig() {
    Flow::loadConfig(*this);
}
void NativeAdsHandler::checkForUpdates() {
    Flow::checkForUpdates(*this);
}
Routine NativeAdsHandler::DownloadJsonDescriptor() {
    return Flow::DownloadJsonDescriptor(*this);
}
Routine NativeAdsHandler::updateNativeAds(std::string json) {
    return Flow::updateDescriptor(*this, std::move(json));
}
Routine NativeAdsHandler::updateUI(bool forceReplace) {
    return Flow::updateUI(*this, forceReplace);
}
Routine NativeAdsHandler::downloadImage(int index) {
    return Flow::downloadImage(*this, index);
}
std::function<void()> NativeAdsHandler::getBtnAction(const std::string& id) {
    return Flow::getBtnAction(*this, id);
}

Routine NativeAdsHandler::showDescriptor(CrossPromoDescriptor desc, std::vector<bool> loaded) {
    return Flow::showRandomApp(*this, std::move(desc), std::move(loaded));
}
