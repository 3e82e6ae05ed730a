/*
 * Starts the chosen mode and switches the level between riding and its dialogs. onStart applies
 * the stored graphics, control and pitch settings and then activates one mode object. The flags
 * isExit, isPause and isAnyOtherDialouge record which kind of dialog is open and decide what the
 * back button and a lost window do. Opening a dialog changes time scale and volume, so each way
 * out has to put the time scale back, whether it resumes the ride or loads another scene.
 */
#include "game/level/GameManager.h"

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdsLoader.h"
#include "game/frontend/GameSettingsManager.h"
#include "game/level/LevelSupport.h"
#include "game/shell/Keys.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/SceneNames.h"
#include "kit/input/VehicleControls.h"

using namespace sky;

SKY_DESCRIBE(GameManager) {
    c.field("allCameras", &GameManager::allCameras)
        .field("selectedMode", &GameManager::selectedMode)
        .field("loading", &GameManager::loading)
        .field("freeMode", &GameManager::freeMode)
        .required()
        .field("careerMode", &GameManager::careerMode)
        .required()
        .field("tutorialMode", &GameManager::tutorialMode)
        .required()
        .field("levelFailPanel", &GameManager::levelFailPanel)
        .field("levelPausePanel", &GameManager::levelPausePanel)
        .field("LevelCompletePanel", &GameManager::LevelCompletePanel)
        .field("exitpanel", &GameManager::exitpanel)
        .field("isExit", &GameManager::isExit)
        .field("isPause", &GameManager::isPause)
        .field("isAnyOtherDialouge", &GameManager::isAnyOtherDialouge)
        .op("Pause", &GameManager::Pause)
        .op("Resume", &GameManager::Resume)
        .op("Restart", &GameManager::Restart)
        .op("Next", &GameManager::Next)
        .op("mainMenu", &GameManager::mainMenu)
        .op("OnExit", &GameManager::OnExit)
        .op("OnExitYes", &GameManager::OnExitYes)
        .op("OnExitNo", &GameManager::OnExitNo)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("levelFailed", &GameManager::levelFailed);
}

namespace {
// Sorting orders of the tagged canvas: Pause sets the first, Resume the second.
constexpr int kVeloFront = 0, kVeloBehind = -2;
}

void GameManager::setTimeAndVolume(float timeScale, float volume) {
    engine().clock().setTimeScale(timeScale);
    engine().audio().setMasterVolume(volume);
}

void GameManager::setVeloCanvasOrder(int order) {
    engine().requireWithTag(tags::veloCanvas).require<Canvas>().sortingOrder = order;
}

void GameManager::hideBannerOnPhone() {
    if (engine().platform().isPhone()) AdsLoader::instance->HideBanner();
}

void GameManager::onCreate() {
    AdsLoader::instance->ShowBanner_TopRight();
}

void GameManager::onStart() {
    engine().audio().setMasterVolume(1);
    // The post-processing components are touched only for the High setting; for other settings
    // they keep the state the scene gave them.
    if (engine().prefs().read(keys::Graphics) == settings::High) {
        for (auto& cam : allCameras) {
            // Both are the renderer's data components; a camera without them is a scene error.
            cam->require<PostProcessLayer>().setEnabled(true);
            cam->require<PostProcessVolume>().setEnabled(true);
        }
    }
    // The stored control scheme and our own pitch switch are in force in the level whether
    // or not a settings panel was opened since the start.
    int controls = engine().prefs().read(keys::Controls);
    // Only schemes 0 to 3 are applied. A stored 4 is logged and the current controls stay in
    // force.
    if (controls >= 0 && controls <= 3)
        GameSettingsManager::applyControls(engine(), controls);
    else
        log::info("Game Play: stored \"Controls\" = " + std::to_string(controls) +
                  " is out of range; controls stay");
    int invert = engine().prefs().read(keys::InvertPitch);
    if (invert != 0 && invert != 1)
        log::info("Game Play: stored \"InvertPitch\" = " + std::to_string(invert) +
                  " is out of range, using 0");
    // Unlike the control scheme, the pitch is set in every case: a stored 2 is logged and then
    // counts as not inverted, since only 1 inverts.
    kit::setPitchInverted(engine(), invert == 1);
    selectedMode = engine().prefs().read(keys::SelectedMode);
    // The mode objects are activated last, after the settings are in force. A stored mode that
    // matches none of the three activates nothing.
    if (selectedMode == modes::Tutorial)
        tutorialMode->setActive(true);
    else if (selectedMode == modes::Free)
        freeMode->setActive(true);
    else if (selectedMode == modes::Career)
        careerMode->setActive(true);
    log::info("Career Mode Completed Levels --->>> " +
              std::to_string(engine().prefs().read(keys::careerModeLevelsCompleted)));
}

void GameManager::onUpdate() {
    // Back opens the exit dialog from the ride, and closes the exit or pause dialog if just that
    // one is open. While the complete or failed dialog is up with neither flag set, no branch
    // matches and the key does nothing.
    if (!engine().input().backPressed()) return;
    if (!isExit && !isPause && !isAnyOtherDialouge) {
        OnExit();
    } else if (isExit && !isPause) {
        isExit = false;
        exitpanel->setActive(false);
        setTimeAndVolume(1, 1);
    } else if (!isExit && isPause) {
        // Closes the dialog only: the banner and the overlay order stay as the pause left them.
        levelPausePanel->setActive(false);
        engine().audio().setMasterVolume(1);
        engine().clock().setTimeScale(1);
        isPause = false;
    }
}

void GameManager::onApplicationPause(bool paused) {
    // Losing the window mid-ride should not leave the level running unattended.
    if (paused && !isPause && !isExit && !isAnyOtherDialouge) Pause();
}

void GameManager::OnExit() {
    isExit = true;
    exitpanel->setActive(true);
    setTimeAndVolume(0, 0);
}

// Time and sound stop together while the panel is up; Resume is the counterpart that also restores
// the banner and the canvas order.
void GameManager::Pause() {
    hideBannerOnPhone();
    setVeloCanvasOrder(kVeloFront);
    isPause = true;
    levelPausePanel->setActive(true);
    setTimeAndVolume(0, 0);
    if (engine().platform().isAndroid()) AdsLoader::instance->PauseMenuAds();
}

void GameManager::Resume() {
    AdsLoader::instance->ShowBanner_TopRight();
    setVeloCanvasOrder(kVeloBehind);
    levelPausePanel->setActive(false);
    isPause = false;
    setTimeAndVolume(1, 1);
}

void GameManager::OnExitNo() {
    isExit = false;
    exitpanel->setActive(false);
    setTimeAndVolume(1, 1);
}

void GameManager::OnExitYes() {
    engine().platform().quit();
}

// Sound is cut but time is not stopped, so the vehicle keeps moving under the held cruise.
// isAnyOtherDialouge then keeps the back button and a lost window from opening another dialog on
// top.
void GameManager::LevelComplete() {
    hideBannerOnPhone();
    engine().requireWithTag(tags::checkPointStatus).setActive(false);
    LevelCompletePanel->setActive(true);
    completeWith(*LevelCompletePanel);
    engine().audio().setMasterVolume(0);
    engine().clock().setTimeScale(0.5f);  // the level goes on in slow motion behind the dialog
    isAnyOtherDialouge = true;
}

void GameManager::completeWith(Object& panel) {
    // Set before the cruise hold begins, so a crash or water contact from here on is turned away
    // by levelFailed.
    completed_ = true;
    kit::holdControlsWhile(engine(), panel, kit::ControlHold::Cruise);
}

void GameManager::levelFailed() {
    // This guard must come before any other effect: LevelComplete leaves the level running at half
    // speed, and a late crash would otherwise put the failed panel over the complete one and stop
    // time.
    if (completed_) {
        log::info("Level already complete; it cannot fail now");
        return;
    }
    hideBannerOnPhone();
    levelFailPanel->setActive(true);
    // Stops time and sound at once. A caller that wants slow motion instead, as DeductionCount
    // does for water, sets its own time scale after this returns.
    setTimeAndVolume(0, 0);
    isAnyOtherDialouge = true;
}

void GameManager::Next() {
    hideBannerOnPhone();
    // The dialogs leave time at 0 or 0.5. It is restored before loading because onStart resets
    // only the volume, not the time scale.
    engine().clock().setTimeScale(1);
    if (engine().platform().isAndroid()) AdsLoader::instance->GameOver_NextAds();
    loading->setActive(true);
    LoadingManager::instance->LoadLevel(scenes::Garage);
}

void GameManager::mainMenu() {
    hideBannerOnPhone();
    engine().clock().setTimeScale(1);
    AdsLoader::instance->PauseMenuAds();
    loading->setActive(true);
    LoadingManager::instance->LoadLevel(scenes::MainMenu);
}

void GameManager::Restart() {
    AdsLoader::instance->HideBanner();
    // A restart from the failed dialog comes here with time at 0, and the fresh level would not
    // set it back by itself.
    engine().clock().setTimeScale(1);
    loading->setActive(true);
    LoadingManager::instance->LoadLevel(scenes::GamePlay);
    if (engine().platform().isAndroid()) AdsLoader::instance->GameOver_RestartAds();
}
