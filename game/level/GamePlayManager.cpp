/*
 * Instantiates the environment template when the component starts and keeps the resulting object
 * in environment; an empty template reference throws a SceneError instead of starting a bare
 * level.
 */
#include "game/level/GamePlayManager.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

using namespace sky;

SKY_DESCRIBE(GamePlayManager) {
    c.field("environmentTemplate", &GamePlayManager::environmentTemplate)
        .builtWhileLoading()
        .field("environment", &GamePlayManager::environment);
}

void GamePlayManager::onStart() {
    if (environmentTemplate.empty()) throw SceneError("GamePlayManager has no environmentTemplate");
    environment = engine().instantiate(environmentTemplate.name);
}
