/*
 * Links the pause buttons to their ad placements and scenes; placementThenScene does the work, so
 * a button differs from the next only in the two arguments it passes.
 */
#include "game/frontend/PauseMenuScript.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "game/frontend/MenuAds.h"
#include "game/shell/SceneNames.h"

SKY_DESCRIBE(PauseMenuScript) {
    c.op("PauseMenuPlay", &PauseMenuScript::PauseMenuPlay)
        .op("PauseMenu_HomePlay", &PauseMenuScript::PauseMenu_HomePlay)
        .op("PauseMenu_RestartPlay", &PauseMenuScript::PauseMenu_RestartPlay)
        .op("Next_Scene", &PauseMenuScript::Next_Scene);
}

void PauseMenuScript::PauseMenuPlay() {
    // The null scene means only the ad is requested and the current scene stays.
    frontend::placementThenScene(engine(), &AdsLoader::PauseMenuAds, nullptr);
}

void PauseMenuScript::PauseMenu_HomePlay() {
    frontend::placementThenScene(engine(), &AdsLoader::Pause_HomeAds, scenes::MainMenu);
}

void PauseMenuScript::PauseMenu_RestartPlay() {
    frontend::placementThenScene(engine(), &AdsLoader::Pause_RestartAds, scenes::Pause);
}

void PauseMenuScript::Next_Scene() {
    // Uses the same placement as the restart button but goes on to the game-over scene.
    frontend::placementThenScene(engine(), &AdsLoader::Pause_RestartAds, scenes::GameOver);
}
