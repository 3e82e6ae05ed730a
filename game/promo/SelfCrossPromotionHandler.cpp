#include "game/promo/SelfCrossPromotionHandler.h"

#include "engine/core/Reflection.h"

using namespace sky;

bool SelfCrossPromotionHandler::_updatesChecked = false;

SKY_DESCRIBE(SelfCrossPromotionHandler) {
    using H = SelfCrossPromotionHandler;
    c.field("logOn", &H::logOn)
        .field("configFileUrl", &H::configFileUrl)
        .field("downloadTimeoutSeconds", &H::downloadTimeoutSeconds)
        .field("PromoImage", &H::PromoImage)
        .field("PlayBtn", &H::PlayBtn)
        .field("OkBtn", &H::OkBtn)
        .field("PromoWindow", &H::PromoWindow)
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

void SelfCrossPromotionHandler::onStart() {
    Flow::firstActive(*this);
}

std::optional<CrossPromoDescriptor> SelfCrossPromotionHandler::parseResponse(const std::string& json) {
    return Flow::parseResponse(json);
}

std::optional<AppItem> SelfCrossPromotionHandler::parseItem(const nlohmann::json& node) {
    return CrossPromoReader::readItem(node);
}

void SelfCrossPromotionHandler::loadConfig() {
    Flow::loadConfig(*this);
}
void SelfCrossPromotionHandler::checkForUpdates() {
    Flow::checkForUpdates(*this);
}
Routine SelfCrossPromotionHandler::DownloadJsonDescriptor() {
    return Flow::DownloadJsonDescriptor(*this);
}
Routine SelfCrossPromotionHandler::updateMoreAppsPage(std::string json) {
    return Flow::updateDescriptor(*this, std::move(json));
}
Routine SelfCrossPromotionHandler::updateUI(bool forceReplace) {
    return Flow::updateUI(*this, forceReplace);
}
Routine SelfCrossPromotionHandler::downloadImage(int index) {
    return Flow::downloadImage(*this, index);
}
std::function<void()> SelfCrossPromotionHandler::getBtnAction(const std::string& id) {
    return Flow::getBtnAction(*this, id);
}

Routine SelfCrossPromotionHandler::showDescriptor(CrossPromoDescriptor desc, std::vector<bool> loaded) {
    return Flow::showRandomApp(*this, std::move(desc), std::move(loaded));
}
