/*
 * Each button op hands its own AdsLoader member and a scene name to one shared helper,
 * frontend::placementThenScene. The handlers keep no state, so a change to how an ad and a scene
 * load follow each other belongs in that helper.
 */
#include "game/frontend/GameOverScript.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "game/frontend/MenuAds.h"
#include "game/shell/SceneNames.h"

SKY_DESCRIBE(GameOverScript) {
    c.op("GOHome", &GameOverScript::GOHome)
        .op("GO_NextPlay", &GameOverScript::GO_NextPlay)
        .op("GO_RestartPlay", &GameOverScript::GO_RestartPlay);
}

void GameOverScript::GOHome() {
    frontend::placementThenScene(engine(), &AdsLoader::GameOver_HomeAds, scenes::MainMenu);
}

void GameOverScript::GO_NextPlay() {
    frontend::placementThenScene(engine(), &AdsLoader::GameOver_NextAds, scenes::MainMenu);
}

void GameOverScript::GO_RestartPlay() {
    frontend::placementThenScene(engine(), &AdsLoader::GameOver_RestartAds, scenes::GameOver);
}
