/*
 * Registers the play operation, which requests the main-menu ad and starts loading the "Pause"
 * scene without waiting for it.
 */
#include "game/frontend/MainMenuScripts.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "game/frontend/MenuAds.h"
#include "game/shell/SceneNames.h"

SKY_DESCRIBE(MainMenuScripts) {
    c.op("MainMenuPlay", &MainMenuScripts::MainMenuPlay);
}

void MainMenuScripts::MainMenuPlay() {
    frontend::placementThenScene(engine(), &AdsLoader::MainMenu_Ads, scenes::Pause);
}
