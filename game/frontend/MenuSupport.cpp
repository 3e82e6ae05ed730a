/*
 * Implements the helpers the menu screens share: showing and hiding objects, judging whether a
 * recorded dialog still counts as open, reading stored numbers within limits and loading the menu
 * settings. Bad stored values and missing settings are logged and replaced by usable ones, so
 * callers need no error path for them.
 */
#include "game/frontend/MenuSupport.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ConfigFile.h"
#include "engine/platform/ProgressStore.h"

using namespace sky;

namespace frontend {

std::string cashLabel(int cash) {
    return std::to_string(cash) + " XP";
}

void show(const Ref<Object>& o) {
    o->setActive(true);
}

void hide(const Ref<Object>& o) {
    o->setActive(false);
}

bool shown(const Ref<Object>& o) {
    return o.get() && o.get()->activeInHierarchy();
}

bool recordedDialogShown(bool flag, const Ref<Object>& dialog) {
    // Tests the dialog's own active state, while shown() asks about the whole hierarchy.
    return flag && dialog.get() && dialog.get()->activeSelf();
}

void StoredValues::report(const std::string& key, int stored, int used) {
    // The insert succeeds only the first time a key is seen, so screens that read every frame do
    // not flood the log.
    if (reported_.insert(key).second)
        log::info(std::string(screen_) + ": stored \"" + key + "\" = " + std::to_string(stored) +
                  " is out of range, using " + std::to_string(used));
}

int StoredValues::read(Engine& engine, const std::string& key, int lo, int hi) {
    int v = engine.prefs().read(key);
    if (v >= lo && v <= hi) return v;
    // With limits 0 to 4, a stored 7 is used as 4 and a stored -2 as 0.
    int used = std::clamp(v, lo, hi);
    report(key, v, used);
    return used;
}

bool StoredValues::flag(Engine& engine, const std::string& key) {
    int v = engine.prefs().read(key);
    // Does not go through read(): clamping a stored 2 to 0..1 would give 1 and turn a broken value
    // into ownership.
    if (v != 0 && v != 1) report(key, v, 0);
    return v == 1;
}

MenuConfig MenuConfig::load(Engine& engine) {
    MenuConfig c;
    // Set before the file is read, so the early returns below still hand back a usable identifier.
    c.storeIdentifier = engine.platform().storeId();
    auto path = engine.config().assetDir / "config" / "frontend.json";
    ConfigFile file = ConfigFile::read(path);
    if (file.status == ConfigFile::Status::Missing) {
        log::info("Menu settings: " + path.string() + " is missing");
        return c;
    }
    if (file.status == ConfigFile::Status::NotAnObject) {
        log::info("Menu settings: " + path.string() + " is not a JSON object");
        return c;
    }
    auto text = [&](const char* name) {
        if (auto s = json::getString(file.values, name)) return *s;
        log::info(std::string("Menu settings: \"") + name + "\" is missing");
        return std::string();
    };
    c.privacyPolicyUrl = text("privacyPolicyUrl");
    c.makerStorePageUrl = text("makerStorePageUrl");
    if (auto id = text("storeIdentifier"); !id.empty()) c.storeIdentifier = id;
    return c;
}

std::string storeDetailsLink(const std::string& storeIdentifier) {
    return "market://details?id=" + storeIdentifier;
}

}  // namespace frontend
