/*
 * Runs the career level screen, from choosing a level to loading the game. levelSelected stores
 * the choice, locks the level buttons and starts TypeText, which types out the mission text. Near
 * the end of the text IsCorrectPartAssign compares the attached part with the level and either
 * opens the Play button or has a warning shown. Panels are also registered with dialogs(), which
 * lets onUpdate give the back button to an open dialog before it leaves for the garage.
 */
#include "game/frontend/LevelSelection.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsLoader.h"
#include "game/effects/BubbleFast.h"
#include "game/frontend/ButtonState.h"
#include "game/shell/Keys.h"
#include "game/shell/LoadingManager.h"
#include "game/shell/SceneNames.h"
#include "kit/Toast.h"

using namespace sky;

SKY_DESCRIBE(LevelSelection) {
    c.field("warningText", &LevelSelection::warningText)
        .field("warningPanel", &LevelSelection::warningPanel)
        .field("LoadingPanel", &LevelSelection::LoadingPanel)
        .field("soundAudioSource", &LevelSelection::soundAudioSource)
        .required()
        .field("musicAudioSource", &LevelSelection::musicAudioSource)
        .required()
        .field("PlayButton", &LevelSelection::PlayButton)
        .field("watchVideoPanel", &LevelSelection::watchVideoPanel)
        .field("levels", &LevelSelection::levels)
        .field("noOfLevelsCompleted", &LevelSelection::noOfLevelsCompleted)
        .field("missionDescription", &LevelSelection::missionDescription)
        .required()
        .field("totalEarningTxt", &LevelSelection::totalEarningTxt)
        .field("letterPause", &LevelSelection::letterPause)
        .field("isAnyDialougeOpened", &LevelSelection::isAnyDialougeOpened)
        .field("dialougeOpened", &LevelSelection::dialougeOpened)
        .field("message", &LevelSelection::message)
        .field("TotalChar", &LevelSelection::TotalChar)
        .field("i", &LevelSelection::i)
        .field("isBackPressed", &LevelSelection::isBackPressed)
        .field("isShowWarning", &LevelSelection::isShowWarning)
        .op("levelSelected", &LevelSelection::levelSelected)
        .op("moveToGamePlay", &LevelSelection::moveToGamePlay)
        .op("backPressed", &LevelSelection::backPressed)
        .op("BacktoGarage", &LevelSelection::BacktoGarage)
        .op("cancleWarning", &LevelSelection::cancleWarning)
        .op("showWatchVideoPanel", &LevelSelection::showWatchVideoPanel)
        .op("closeWatchVideoPanel", &LevelSelection::closeWatchVideoPanel)
        .op("watchRewardVideo", &LevelSelection::watchRewardVideo);
}

using frontend::hide;
using frontend::show;

namespace {
constexpr int kCareerLevels = 15;
// Levels 1 to 8 need the wings, 9 to 15 the propeller.
constexpr int kLastWingsLevel = 8;
}  // namespace

// Reads the stored setting at each click, so no copy of it can go stale.
void LevelSelection::BtnClickSound() {
    if (stored_.read(engine(), keys::Sound, settings::On, settings::Off) == settings::On)
        soundAudioSource->play();
}

void LevelSelection::refreshCash() {
    totalEarningTxt->text = frontend::cashLabel(engine().prefs().read(keys::TotalEarning));
}

void LevelSelection::onStart() {
    // A broken stored value shows as the nearest of on and off.
    soundAudioSource->object().setActive(stored_.read(engine(), keys::Sound, settings::On, settings::Off) ==
                                         settings::On);
    musicAudioSource->object().setActive(stored_.read(engine(), keys::Music, settings::On, settings::Off) ==
                                         settings::On);
    missionDescription->text.clear();
    noOfLevelsCompleted = stored_.read(engine(), keys::careerModeLevelsCompleted, 0, kCareerLevels);
    log::info("Career Mode Completed Levels --->>> " + std::to_string(noOfLevelsCompleted));
}

// Cash is read again every frame, so a change to the stored total shows without anyone calling
// refreshCash.
void LevelSelection::onUpdate() {
    refreshCash();
    if (!engine().input().backPressed()) return;
    // An open dialog uses up the back press; only a press with none shown leaves for the garage.
    if (dialogs().shown()) {
        dialogs().close();
        BtnClickSound();
    } else {
        isAnyDialougeOpened = false;
        BtnClickSound();
        show(LoadingPanel);
        LoadingManager::instance->LoadLevel(scenes::Garage);
    }
}

// The button and its pulse change together, so Play never pulses while it cannot be pressed.
void LevelSelection::setPlayButton(bool ready) {
    PlayButton->require<Button>().interactable = ready;
    PlayButton->require<BubbleFast>().setEnabled(ready);
}

// Prepares everything for one level but does not open Play itself: that stays off until TypeText
// has reached its check.
void LevelSelection::levelSelected(int n) {
    // Levels count from 1 and the list from 0, so level n is levels[n - 1] and n may equal the
    // list's size.
    if (n < 1 || n > kCareerLevels || size_t(n) > levels.size()) {
        log::info("Level Selection: no level " + std::to_string(n));
        return;
    }
    isShowWarning = false;
    BtnClickSound();
    setPlayButton(false);
    missionDescription->text.clear();
    int part = engine().prefs().read(keys::PartAttached);
    message = kMission;
    if (n <= kLastWingsLevel) {
        // A wrong part is announced at once, without waiting for the text to be typed.
        if (part != parts::Wings) {
            warningText->text = kNeedWings;
            showwarning();
        }
    } else if (part != parts::Propeller) {
        warningText->text = kNeedPropeller;
        showwarning();
    }
    // TypeText compares its counter with this length, so it must be set after message and before
    // the routine starts.
    TotalChar = int(message.size());
    for (size_t k = 0; k < levels.size(); ++k) {
        bool chosen = int(k) + 1 == n;
        levels[k]->require<BubbleFast>().setEnabled(chosen);
        if (chosen) log::info("Level Selection: pulse on level " + std::to_string(n));
    }
    engine().prefs().write(keys::selectedLevelNumber, n);
    i = 0;
    // Locked while the text is typed; IsCorrectPartAssign gives the unlocked ones back when the
    // part fits.
    for (auto& level : levels) level->require<Button>().interactable = false;
    // Two typing routines at once would mix their letters in one label and both advance the
    // counter `i`, so the older one is stopped first.
    if (typing_) stopRoutine(typing_);
    typing_ = startRoutine(TypeText(n));
}

Routine LevelSelection::TypeText(int n) {
    // A local copy, because the loop is suspended between letters and `message` is a field that
    // may be assigned meanwhile.
    const std::string text = message;
    for (char ch : text) {
        missionDescription->text += ch;
        ++i;
        // Runs the part check one letter before the end: with 40 letters, TotalChar is 40 and the
        // check comes at the 39th. It needs `i` to start from 0, which levelSelected sees to.
        if (i == TotalChar - 1) {
            isShowWarning = IsCorrectPartAssign(n);
            if (isShowWarning) showwarning();
        }
        co_await nextFrame();
        // Comes on top of the one-frame wait, so even a letterPause of 0 types at most one letter
        // per frame.
        co_await waitSeconds(letterPause);
    }
}

// Returns true when a warning is due, that is, when the part does not fit the level. When it fits,
// it also enables Play and the level buttons, so it is more than a query.
bool LevelSelection::IsCorrectPartAssign(int n) {
    int part = engine().prefs().read(keys::PartAttached);
    bool wingsLevel = n >= 1 && n <= kLastWingsLevel;
    bool propellerLevel = n > kLastWingsLevel && n <= kCareerLevels;
    if ((wingsLevel && part == parts::Wings) || (propellerLevel && part == parts::Propeller)) {
        setPlayButton(true);
        for (auto& level : levels) {
            auto& state = level->require<ButtonState>();
            // Uses the flags that ButtonState.onStart left, so locked levels stay unpressable.
            level->require<Button>().interactable = state.isunlocked || state.isNewLevel;
        }
        log::info(wingsLevel ? "Active Play Button (1-8)" : "Active Play Button (9-15)");
        return false;
    }
    return true;
}

// Registers the panel with dialogs() as well as showing it; without that the back button would not
// find it. The punch animation is skipped if the panel has no child.
void LevelSelection::showwarning() {
    isShowWarning = false;
    log::info("Warning....");
    BtnClickSound();
    dialogs().open(warningPanel.get());
    show(warningPanel);
    if (Object* box = warningPanel->child(0)) engine().tweens().punchScale(*box, Vec3{1.5f, 1.5f, 0}, 1.0f);
}

// Clears the dialog record along with hiding the panel, or the next back press would be spent on a
// warning already gone.
void LevelSelection::cancleWarning() {
    isShowWarning = false;
    BtnClickSound();
    dialogs().clear();
    hide(warningPanel);
}

// The mode is stored before the load begins; the level number was stored earlier by levelSelected.
void LevelSelection::moveToGamePlay() {
    engine().prefs().write(keys::SelectedMode, modes::Career);
    BtnClickSound();
    show(LoadingPanel);
    LoadingManager::instance->LoadLevel(scenes::GamePlay);
}

void LevelSelection::backPressed() {
    BtnClickSound();
    BacktoGarage();
}

void LevelSelection::BacktoGarage() {
    show(LoadingPanel);
    LoadingManager::instance->LoadLevel(scenes::Garage);
}

void LevelSelection::showWatchVideoPanel() {
    BtnClickSound();
    show(watchVideoPanel);
    dialogs().open(watchVideoPanel.get());
}

void LevelSelection::closeWatchVideoPanel() {
    BtnClickSound();
    hide(watchVideoPanel);
    dialogs().clear();
}

// Without a network the panel stays open behind the toast, so the player can try again.
void LevelSelection::watchRewardVideo() {
    if (!engine().platform().networkReachable()) {
        kit::Toast::show(engine(), "No Internet Available..");
        return;
    }
    AdsLoader::instance->FreeCash();
    refreshCash();
    closeWatchVideoPanel();
}
