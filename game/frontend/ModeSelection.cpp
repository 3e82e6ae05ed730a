/*
 * Runs the mode selection panel and hands its back presses over to the main menu without letting
 * one press count twice. onStart locks or unlocks the mode buttons from the stored tutorial flag.
 * The mode buttons and the garage button go through choose, which stores the mode when there is
 * one and loads the scene. Settings and video panels use the same kind of dialog record as the
 * main menu, with a counter beside it for the settings button.
 */
#include "game/frontend/ModeSelection.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/effects/BubbleFast.h"
#include "game/frontend/MenuSupport.h"
#include "game/shell/Keys.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/SceneNames.h"

using namespace sky;

SKY_DESCRIBE(ModeSelection) {
    c.field("isanOtherDialougeOpened", &ModeSelection::isanOtherDialougeOpened)
        .field("settingsPanelCounter", &ModeSelection::settingsPanelCounter)
        .field("openenedDialouge", &ModeSelection::openenedDialouge)
        .field("btnClick", &ModeSelection::btnClick)
        .field("modePanelEarning", &ModeSelection::modePanelEarning)
        .field("loading", &ModeSelection::loading)
        .field("modeSelectionPanel", &ModeSelection::modeSelectionPanel)
        .field("watchVideoPanel", &ModeSelection::watchVideoPanel)
        .field("settingsPanel", &ModeSelection::settingsPanel)
        .field("mainMenuPanel", &ModeSelection::mainMenuPanel)
        .field("careerMode", &ModeSelection::careerMode)
        .required()
        .field("tutorialMode", &ModeSelection::tutorialMode)
        .required()
        .field("freeMode", &ModeSelection::freeMode)
        .required()
        .op("CareerMode", &ModeSelection::CareerMode)
        .op("TutorialMode", &ModeSelection::TutorialMode)
        .op("FreeMode", &ModeSelection::FreeMode)
        .op("Garage", &ModeSelection::Garage)
        .op("backToMainPanel", &ModeSelection::backToMainPanel)
        .op("SettingPanelShow", &ModeSelection::SettingPanelShow)
        .op("showWatchVideoPanel", &ModeSelection::showWatchVideoPanel)
        .op("closeWatchVideoPanel", &ModeSelection::closeWatchVideoPanel)
        .op("BtnClickSound", &ModeSelection::BtnClickSound);
}

using frontend::hide;
using frontend::show;

void ModeSelection::BtnClickSound() {
    btnClick->play();
}

void ModeSelection::onStart() {
    settingsPanelCounter = 0;
    isanOtherDialougeOpened = false;
    bool tutorialDone = engine().prefs().read(keys::Tutorial) != 0;
    Button& tutorial = tutorialMode->require<Button>();
    BubbleFast& pulse = tutorialMode->require<BubbleFast>();
    // With the tutorial done, its button and pulse are switched off and the other two modes are
    // unlocked. Before that, career is locked but the free mode button is not touched, so it keeps
    // the state set in the scene.
    if (tutorialDone) {
        tutorial.interactable = false;
        pulse.setEnabled(false);
        careerMode->require<Button>().interactable = true;
        freeMode->require<Button>().interactable = true;
    } else {
        tutorial.interactable = true;
        pulse.setEnabled(true);
        careerMode->require<Button>().interactable = false;
    }
}

void ModeSelection::onUpdate() {
    modePanelEarning->text = frontend::cashLabel(engine().prefs().read(keys::TotalEarning));
    if (!engine().input().backPressed()) return;
    // Leaves before the frame is stamped, so the main menu may use a press made while this panel
    // is hidden.
    if (!frontend::shown(modeSelectionPanel)) return;
    // Stamped before the panel can be hidden below. The main menu may update later in this frame,
    // when the panel is no longer visible, and this number is then its only sign that the press is
    // spent.
    backFrame_ = engine().clock().frameCount();
    if (dialogs().shown()) {
        BtnClickSound();
        // The counter follows the panel, so the next press of the settings button opens it.
        if (openenedDialouge.get() == settingsPanel.get()) settingsPanelCounter = 0;
        dialogs().close();
    } else {
        // With no dialog open, the press returns to the main panel. That also clears the record,
        // so a stale entry does not survive to the next visit.
        backToMainPanel();
        log::info("Back To Main Panel");
        BtnClickSound();
    }
}

// A negative mode means "keep the stored one". The mode is written before the load starts, because
// the garage's Play reads it to pick the next scene.
void ModeSelection::choose(int mode, const char* scene) {
    BtnClickSound();
    show(loading);
    if (mode >= 0) engine().prefs().write(keys::SelectedMode, mode);
    LoadingManager::instance->LoadLevel(scene);
}

void ModeSelection::CareerMode() {
    choose(modes::Career, scenes::Garage);
}

void ModeSelection::TutorialMode() {
    choose(modes::Tutorial, scenes::GamePlay);
}

void ModeSelection::FreeMode() {
    choose(modes::Free, scenes::Garage);
}

void ModeSelection::Garage() {
    // Passing -1 opens the garage without changing the mode chosen earlier.
    choose(-1, scenes::Garage);
}

void ModeSelection::backToMainPanel() {
    BtnClickSound();
    show(mainMenuPanel);
    hide(modeSelectionPanel);
    dialogs().clear();
}

// One button both opens and closes the panel. Closing needs the counter at 1 and the panel really
// active; in any other case the panel is shown and recorded.
void ModeSelection::SettingPanelShow() {
    BtnClickSound();
    // A panel hidden by the back key reads as closed whatever the counter says.
    if (settingsPanelCounter == 1 && settingsPanel->activeSelf()) {
        hide(settingsPanel);
        settingsPanelCounter = 0;
        dialogs().clear();
    } else {
        show(settingsPanel);
        settingsPanelCounter = 1;
        dialogs().open(settingsPanel.get());
    }
}

void ModeSelection::showWatchVideoPanel() {
    BtnClickSound();
    show(watchVideoPanel);
    dialogs().open(watchVideoPanel.get());
}

void ModeSelection::closeWatchVideoPanel() {
    BtnClickSound();
    hide(watchVideoPanel);
    dialogs().clear();
}
