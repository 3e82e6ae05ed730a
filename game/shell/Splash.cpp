/*
 * Optionally erases the stored progress, then waits four seconds in a routine before asking
 * LoadingManager::instance for the main menu, so a LoadingManager must exist by then.
 */
#include "game/shell/Splash.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/SceneNames.h"

using namespace sky;

SKY_DESCRIBE(Splash) {
    c.field("ClearData", &Splash::ClearData);
}

void Splash::onStart() {
    if (ClearData) {
        engine().prefs().eraseAll();
        log::info("Splash: all progress erased (ClearData)");
    }
    startRoutine(startUp());
}

Routine Splash::startUp() {
    co_await waitSeconds(4);
    LoadingManager::instance->LoadLevel(scenes::MainMenu);
}
