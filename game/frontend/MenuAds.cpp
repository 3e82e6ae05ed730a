/*
 * Calls the given ad placement if a controller exists, logs its absence otherwise, and loads the
 * scene unless it is null.
 */
#include "game/frontend/MenuAds.h"

#include "engine/Engine.h"

namespace frontend {

void placementThenScene(sky::Engine& engine, void (AdsLoader::*placement)(), const char* scene) {
    if (AdsLoader* ads = AdsLoader::instance.get())
        (ads->*placement)();
    else
        sky::log::info("Menu ads: no ad placement controller in this run");
    if (scene) engine.loadSceneAsync(scene);
}

}  // namespace frontend
