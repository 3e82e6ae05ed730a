/*
 * On being enabled, runs one coroutine that slows the clock, reports the level as failed, then
 * stops time and mutes the sound.
 */
#include "game/takeoff/AfterBlast.h"

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "game/level/GameManager.h"
#include "game/shell/SceneNames.h"

using namespace sky;

SKY_DESCRIBE(AfterBlast) {
    c.op("slowMotion", &AfterBlast::slowMotion);
}

void AfterBlast::onEnable() {
    startRoutine(slowMotion());
}

Routine AfterBlast::slowMotion() {
    engine().requireWithTag(tags::veloCanvas).require<Canvas>().sortingOrder = 0;
    co_await waitSeconds(0.25);
    engine().clock().setTimeScale(0.2f);
    co_await waitSeconds(0.8);
    engine().requireWithTag(tags::gameManager).require<GameManager>().levelFailed();
    // Nothing in this routine puts the time scale or the master volume back afterwards.
    engine().clock().setTimeScale(0);
    engine().audio().setMasterVolume(0);
}
