/*
 * Fills the more-apps list, first from the scene's built-in entries and then from a descriptor.
 * onStart loads the built-in entries and hands over to Flow, to which the cache, download and
 * refresh methods simply forward. showIcon and showDescriptor are this handler's own part: the one
 * adds an entry, the other sets the button by what the list holds.
 */
#include "game/promo/MoreAppsHandler.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/promo/StaticItemsLoader.h"

using namespace sky;

// Shared by all instances and kept while the process runs, so a handler in a newly loaded scene
// finds it as the last one left it.
bool MoreAppsHandler::_updatesChecked = false;

SKY_DESCRIBE(MoreAppsHandler) {
    using H = MoreAppsHandler;
    c.field("logOn", &H::logOn)
        .field("configFileUrl", &H::configFileUrl)
        .field("downloadTimeoutSeconds", &H::downloadTimeoutSeconds)
        .field("_moreAppsBtn", &H::_moreAppsBtn)
        .required()
        .readOnly(
            "_currentDesc",
            [](const H& h) {
                if (!h._currentDesc) return Json();
                return Json{{"Version", h._currentDesc->Version}, {"AppsCount", h._currentDesc->AppsCount}};
            })
        .readOnly("_updatesChecked", [](const H&) { return Json(H::_updatesChecked); })
        .op("checkForUpdates", &H::checkForUpdates);
}

void MoreAppsHandler::onStart() {
    // Hidden before the built-in items load, because loadStaticItems may switch it on again.
    _moreAppsBtn->object().setActive(false);
    loadStaticItems();
    Flow::firstActive(*this);
}

void MoreAppsHandler::loadStaticItems() {
    auto* loader = object().get<kit::StaticItemsLoader>();
    if (!loader) return;
    auto& items = list();
    const std::string& self = engine().platform().storeId();
    for (const kit::StaticAppEntry& entry : loader->androidItems)
        if (entry.id != self) items.addItem(entry.icon, entry.name, getBtnAction(entry.id));
    if (items.count() > 0) _moreAppsBtn->object().setActive(true);
    // The loader may be gone by the time the delay ends, so the callback holds a handle and asks
    // it again instead of keeping the raw pointer.
    Handle<Component> gone(loader);
    after(0.1, [this, gone] {
        if (Component* c = gone.get()) engine().remove(*c);
    });
}

std::optional<MoreAppsDescriptor> MoreAppsHandler::parseResponse(const std::string& json) {
    return Flow::parseResponse(json);
}

std::optional<AppItem> MoreAppsHandler::parseItem(const nlohmann::json& node) {
    return CrossPromoReader::readItem(node);
}

void MoreAppsHandler::loadConfig() {
    Flow::loadConfig(*this);
}
void MoreAppsHandler::checkForUpdates() {
    Flow::checkForUpdates(*this);
}
Routine MoreAppsHandler::DownloadJsonDescriptor() {
    return Flow::DownloadJsonDescriptor(*this);
}
Routine MoreAppsHandler::updateMoreAppsPage(std::string json) {
    return Flow::updateDescriptor(*this, std::move(json));
}
Routine MoreAppsHandler::updateUI(bool forceReplace) {
    return Flow::updateUI(*this, forceReplace);
}
Routine MoreAppsHandler::downloadImage(int index) {
    return Flow::downloadImage(*this, index);
}
std::function<void()> MoreAppsHandler::getBtnAction(const std::string& id) {
    return Flow::getBtnAction(*this, id);
}

Routine MoreAppsHandler::showIcon(int index, bool loaded, AppItem item) {
    // Index 0 marks the start of a new pass, even when its own icon failed, so it has to come
    // before the other indexes.
    if (index == 0) listCleared_ = false;
    if (!loaded) co_return;
    SpriteRef sprite;
    // The decoder writes into this routine's local sprite, so the routine must stay alive until
    // the decoding ends; one that has already finished is not waited for.
    RoutineId decode = startRoutine(Flow::decodeIcon(*this, index, &sprite));
    if (decode && engine().scheduler().running(decode)) co_await waitFor(decode);
    if (!sprite) co_return;  // left out of the list, like a failed download
    // The first icon that is there replaces the built-in or earlier items, actions too.
    if (!listCleared_) {
        // Until an icon is ready the earlier items stay, so a pass in which none can be shown
        // leaves the list as it was.
        list().clear();
        listCleared_ = true;
    }
    if (item.Id != engine().platform().storeId())
        list().addItem(sprite, item.AppTitle, getBtnAction(item.Id));
}

Routine MoreAppsHandler::showDescriptor(MoreAppsDescriptor, std::vector<bool>) {
    // The list itself decides: it may hold built-in entries although no icon of the descriptor
    // loaded.
    _moreAppsBtn->object().setActive(list().count() > 0);
    co_return;
}
