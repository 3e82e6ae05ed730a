/*
 * Keeps the stored settings, the running engine and the panel's labels in step. onCreate takes a
 * raw snapshot of the stored values for Cancel, then onStart runs CheckSettings, which applies and
 * shows them. From then on the choice ops store at once, and onUpdate only refreshes the arrow
 * buttons. The temp values are the levels that the two choosers step from. Switching sound off is
 * the one delayed action: wait() finishes it, or onDisable does if the panel closes first.
 */
#include "game/frontend/GameSettingsManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"
#include "kit/input/VehicleControls.h"

using namespace sky;

// onCreate assigns this unconditionally, so the panel created last is the one found here.
Ref<GameSettingsManager> GameSettingsManager::instance;

SKY_DESCRIBE(GameSettingsManager) {
    c.instance(GameSettingsManager::instance)
        .field("btnClick", &GameSettingsManager::btnClick)
        .field("controlsGlow", &GameSettingsManager::controlsGlow)
        .field("musicglow", &GameSettingsManager::musicglow)
        .field("soundsGlow", &GameSettingsManager::soundsGlow)
        .field("gfxText", &GameSettingsManager::gfxText)
        .field("difficulityText", &GameSettingsManager::difficulityText)
        .field("invertPitchText", &GameSettingsManager::invertPitchText)
        .field("ghostText", &GameSettingsManager::ghostText)
        .field("soundAudioSource", &GameSettingsManager::soundAudioSource)
        .required()
        .field("musicAudioSource", &GameSettingsManager::musicAudioSource)
        .required()
        .field("difficulityValue", &GameSettingsManager::difficulityValue)
        .field("gfxValue", &GameSettingsManager::gfxValue)
        .field("controlsValue", &GameSettingsManager::controlsValue)
        .field("soundsValue", &GameSettingsManager::soundsValue)
        .field("musicValue", &GameSettingsManager::musicValue)
        .field("tempValueofGraphics", &GameSettingsManager::tempValueofGraphics)
        .field("tempValueofDifficulity", &GameSettingsManager::tempValueofDifficulity)
        .field("leftGfxButton", &GameSettingsManager::leftGfxButton)
        .field("rightGfxButton", &GameSettingsManager::rightGfxButton)
        .field("leftDiffulityButton", &GameSettingsManager::leftDiffulityButton)
        .field("rightDifficulityButton", &GameSettingsManager::rightDifficulityButton)
        .field("controls_index", &GameSettingsManager::controls_index)
        .field("settingsPanelCounter", &GameSettingsManager::settingsPanelCounter)
        .op("SetGfxLeft", &GameSettingsManager::SetGfxLeft)
        .op("SetGfxRight", &GameSettingsManager::SetGfxRight)
        .op("SetDifficulityLeft", &GameSettingsManager::SetDifficulityLeft)
        .op("SetDifficulityRight", &GameSettingsManager::SetDifficulityRight)
        .op("SetControls", &GameSettingsManager::SetControls)
        .op("SetSound", &GameSettingsManager::SetSound)
        .op("SetMusic", &GameSettingsManager::SetMusic)
        .op("CancelSettings", &GameSettingsManager::CancelSettings)
        .op("ToggleInvertPitch", &GameSettingsManager::ToggleInvertPitch)
        .op("ToggleGhost", &GameSettingsManager::ToggleGhost)
        .op("CheckSettings", &GameSettingsManager::CheckSettings);
}

namespace {
constexpr int kLow = settings::Low, kHigh = settings::High;
// The last index of the modes table in applyControls; the two must change together, as this bound
// guards the table lookup.
constexpr int kLastControl = 3;
}  // namespace

// Returns an empty string rather than null for an unknown level, so the result can go straight
// into a label.
const char* GameSettingsManager::levelName(int level) {
    switch (level) {
        case settings::Low:
            return "Low";
        case settings::Medium:
            return "Medium";
        case settings::High:
            return "High";
        default:
            return "";
    }
}

void GameSettingsManager::applyControls(Engine& engine, int option) {
    // Options 2 and 3 mean the same at every start as when chosen, so the highlight and
    // the scheme in use never disagree.
    static constexpr kit::MobileInputMode modes[] = {kit::MobileInputMode::Buttons,
                                                     kit::MobileInputMode::Wheel, kit::MobileInputMode::Gyro,
                                                     kit::MobileInputMode::Joystick};
    // An option outside the table leaves the scheme in use as it is.
    if (option < 0 || option > kLastControl) return;
    kit::setMobileInputMode(engine, modes[option]);
    log::info(std::string("Settings: controls ") + kit::mobileInputModeName(modes[option]));
}

// Static, with the caller's StoredValues passed in, so the setting can be put in force without a
// panel. Returns the state applied, for the label.
bool GameSettingsManager::applyInvertPitch(Engine& engine, frontend::StoredValues& stored) {
    bool on = stored.flag(engine, keys::InvertPitch);
    kit::setPitchInverted(engine, on);
    return on;
}

// The label is optional: a panel without this switch leaves the reference empty.
void GameSettingsManager::showInvertPitch(bool on) {
    if (invertPitchText.get()) invertPitchText->text = on ? "Invert pitch: On" : "Invert pitch: Off";
}

// Flips the state in force, not the stored number. A stored 7 counts as off, so the first press
// turns the switch on and stores 1.
void GameSettingsManager::ToggleInvertPitch() {
    bool on = !kit::pitchInverted(engine());
    kit::setPitchInverted(engine(), on);
    engine().prefs().write(keys::InvertPitch, on ? 1 : 0);
    showInvertPitch(on);
    log::info(std::string("Settings: invert pitch ") + (on ? "on" : "off"));
    BtnClickSound();
}

// The default passed to the read covers a player who has never stored a choice. A stored 5 is
// logged and counts as on.
bool GameSettingsManager::ghostShown(Engine& engine) {
    int v = engine.prefs().read(keys::ShowGhost, keys::ShowGhostDefault);
    if (v == 0 || v == 1) return v == 1;
    log::info("Settings: stored \"ShowGhost\" = " + std::to_string(v) + " is out of range, using 1");
    return true;
}

void GameSettingsManager::showGhost(bool on) {
    if (ghostText.get()) ghostText->text = on ? "Ghost: On" : "Ghost: Off";
}

// Flips ghostOn_, which CheckSettings has set from the stored value; the stored number itself is
// not read again here.
void GameSettingsManager::ToggleGhost() {
    ghostOn_ = !ghostOn_;
    engine().prefs().write(keys::ShowGhost, ghostOn_ ? 1 : 0);
    showGhost(ghostOn_);
    log::info(std::string("Settings: ghost ") + (ghostOn_ ? "on" : "off"));
    BtnClickSound();
}

void GameSettingsManager::BtnClickSound() {
    btnClick->play();
}

// The snapshot has to come before any choice is stored, because CancelSettings writes these fields
// back. It is not renewed when the panel is shown again, so Cancel returns to the values at
// creation.
void GameSettingsManager::onCreate() {
    instance = this;
    auto& prefs = engine().prefs();
    gfxValue = prefs.read(keys::Graphics);
    difficulityValue = prefs.read(keys::Difficulity);
    controlsValue = prefs.read(keys::Controls);
    soundsValue = prefs.read(keys::Sound);
    musicValue = prefs.read(keys::Music);
    invertPitchValue_ = prefs.read(keys::InvertPitch);
    ghostValue_ = prefs.read(keys::ShowGhost, keys::ShowGhostDefault);
    // Cancel writes back exactly what was found; the choosers work on the nearest level.
    // A broken value is reported when the panel is first shown, not by every hidden panel.
    tempValueofGraphics = std::clamp(gfxValue, kLow, kHigh);
    // A stored 7 gives kHigh here, while difficulityValue keeps 7 for Cancel.
    tempValueofDifficulity = std::clamp(difficulityValue, kLow, kHigh);
}

// Activates the entry at index and deactivates the rest. An index outside the list turns them all
// off, and an empty list is fine.
void GameSettingsManager::showOnly(std::vector<Ref<Object>>& glows, int index) {
    for (size_t k = 0; k < glows.size(); ++k) glows[k]->setActive(int(k) == index);
}

void GameSettingsManager::onStart() {
    CheckSettings();
}

// Reads each setting again from the store and brings engine and panel in line with it. It is also
// an op, so it must stay fit to run more than once.
void GameSettingsManager::CheckSettings() {
    int controls = engine().prefs().read(keys::Controls);
    // Only a value above the last option skips this branch, which leaves controls_index, the
    // scheme and the glows untouched.
    if (controls <= kLastControl) {
        controls_index = stored_.read(engine(), keys::Controls, 0, kLastControl);
        applyControls(engine(), controls_index);
        showOnly(controlsGlow, controls_index);
    } else {
        stored_.read(engine(), keys::Controls, 0, kLastControl);  // reports it; controls stay
    }

    int sound = stored_.read(engine(), keys::Sound, settings::On, settings::Off);
    // The stored value doubles as the index into the glow list, so the list must follow the order
    // of the settings constants.
    showOnly(soundsGlow, sound);
    // Sound on also puts the master volume back to 1; the off branch leaves the volume alone and
    // only deactivates the source's object.
    if (sound == settings::On) {
        soundAudioSource->object().setActive(true);
        log::info("BG Sound ON");
        engine().audio().setMasterVolume(1);
    } else {
        soundAudioSource->object().setActive(false);
        log::info("BG Sound OFF");
    }

    int music = stored_.read(engine(), keys::Music, settings::On, settings::Off);
    showOnly(musicglow, music);
    musicAudioSource->object().setActive(music == settings::On);
    log::info(music == settings::On ? "BG Music oN" : "BG MUSIC oFF");

    int gfx = stored_.read(engine(), keys::Graphics, kLow, kHigh);
    gfxText->text = levelName(gfx);
    // Graphics takes effect through the renderer's quality level; difficulty, below, is only shown
    // here.
    engine().render().qualityLevel = gfx;
    difficulityText->text = levelName(stored_.read(engine(), keys::Difficulity, kLow, kHigh));
    showInvertPitch(applyInvertPitch(engine(), stored_));
    // ToggleGhost flips this field, so it has to match the store before the first press.
    ghostOn_ = ghostShown(engine());
    showGhost(ghostOn_);
}

// An arrow works only while there is a level left on its side: at kLow the left one is off, at
// kHigh the right one, at Medium both work.
void GameSettingsManager::SetLeftRightButtonsOfGfx(int number, int min, int max) {
    leftGfxButton->interactable = number > min;
    rightGfxButton->interactable = number < max;
}

void GameSettingsManager::SetLeftRightButtonsOfDifficulity(int number, int min, int max) {
    leftDiffulityButton->interactable = number > min;
    rightDifficulityButton->interactable = number < max;
}

// Runs every frame, so the setters need not touch the arrows after changing a temp value.
void GameSettingsManager::onUpdate() {
    SetLeftRightButtonsOfGfx(tempValueofGraphics, kLow, kHigh);
    SetLeftRightButtonsOfDifficulity(tempValueofDifficulity, kLow, kHigh);
}

// The clamp makes a step past either end harmless: from kHigh, one more step right gives kHigh
// again and stores the same value. Label, renderer and store all take the clamped level.
void GameSettingsManager::setGraphics(int level) {
    tempValueofGraphics = std::clamp(level, kLow, kHigh);
    gfxText->text = levelName(tempValueofGraphics);
    engine().render().qualityLevel = tempValueofGraphics;
    engine().prefs().write(keys::Graphics, tempValueofGraphics);
}

void GameSettingsManager::SetGfxLeft() {
    BtnClickSound();
    setGraphics(tempValueofGraphics - 1);
}

void GameSettingsManager::SetGfxRight() {
    BtnClickSound();
    setGraphics(tempValueofGraphics + 1);
}

// Works like setGraphics, but has nothing to apply in the engine: the level is only shown and
// stored.
void GameSettingsManager::setDifficulty(int level) {
    tempValueofDifficulity = std::clamp(level, kLow, kHigh);
    difficulityText->text = levelName(tempValueofDifficulity);
    engine().prefs().write(keys::Difficulity, tempValueofDifficulity);
}

void GameSettingsManager::SetDifficulityLeft() {
    setDifficulty(tempValueofDifficulity - 1);
}

void GameSettingsManager::SetDifficulityRight() {
    setDifficulty(tempValueofDifficulity + 1);
}

// Clears every glow first, so that at most the chosen one is lit afterwards.
void GameSettingsManager::SetControls(int index) {
    for (auto& g : controlsGlow) g->setActive(false);
    if (index >= 0 && index <= kLastControl) {
        applyControls(engine(), index);
        // Checked apart from the option range, because the scene may list fewer glows than there
        // are control options.
        if (size_t(index) < controlsGlow.size()) controlsGlow[size_t(index)]->setActive(true);
    }
    engine().prefs().write(keys::Controls, index);
    BtnClickSound();
}

// Switching off starts the click first and leaves the source active for another 0.2 seconds, until
// wait() hides it. Switching on activates the source before the click.
void GameSettingsManager::SetSound(int index) {
    for (auto& g : soundsGlow) g->setActive(false);
    if (index == settings::Off) {
        BtnClickSound();
        showOnly(soundsGlow, settings::Off);
        // A second "off" within the delay restarts it, so one hide at most is pending and the
        // stored id belongs to it.
        if (pendingSoundOff_) stopRoutine(pendingSoundOff_);
        pendingSoundOff_ = startRoutine(wait());
    } else if (index == settings::On) {
        showOnly(soundsGlow, settings::On);
        // A pending hide from a quick "off" must not outlast the player's newer choice.
        if (pendingSoundOff_) stopRoutine(pendingSoundOff_);
        pendingSoundOff_ = 0;
        soundAudioSource->object().setActive(true);
        BtnClickSound();
    }
    // Stored before the delay in wait() runs out, so its check sees this choice.
    engine().prefs().write(keys::Sound, index);
}

// Hides the sound source after the delay, but only if the store still says off. CancelSettings
// does not stop this routine: when it writes back "on" within the 0.2 seconds, this check keeps
// the source active.
Routine GameSettingsManager::wait() {
    co_await waitSeconds(0.2);
    // Cleared as soon as the delay is over, so that onDisable does not take a finished hide for a
    // pending one.
    pendingSoundOff_ = 0;
    if (engine().prefs().read(keys::Sound) == settings::Off) soundAudioSource->object().setActive(false);
}

// Closing the panel stops its routines: a sound switched off just before must still go off.
void GameSettingsManager::onDisable() {
    // An id of 0 means no hide is pending. Otherwise the rest of wait() is done here, under the
    // same check of the stored value.
    if (!pendingSoundOff_) return;
    pendingSoundOff_ = 0;
    if (engine().prefs().read(keys::Sound) == settings::Off) soundAudioSource->object().setActive(false);
}

// Music goes off at once, with no delayed step. Only On and Off reach the store; another index
// clears the glows and plays the click.
void GameSettingsManager::SetMusic(int index) {
    for (auto& g : musicglow) g->setActive(false);
    if (index == settings::Off) {
        showOnly(musicglow, settings::Off);
        musicAudioSource->object().setActive(false);
        engine().prefs().write(keys::Music, settings::Off);
        log::info("Music OF");
        BtnClickSound();
    } else if (index == settings::On) {
        showOnly(musicglow, settings::On);
        musicAudioSource->object().setActive(true);
        engine().prefs().write(keys::Music, settings::On);
        log::info("Music ON");
        BtnClickSound();
    } else {
        BtnClickSound();
    }
}

// Writes the raw snapshot back, so even an out-of-range value returns just as it was found.
void GameSettingsManager::CancelSettings() {
    BtnClickSound();
    auto& prefs = engine().prefs();
    prefs.write(keys::Difficulity, difficulityValue);
    prefs.write(keys::Graphics, gfxValue);
    prefs.write(keys::Controls, controlsValue);
    prefs.write(keys::Sound, soundsValue);
    prefs.write(keys::Music, musicValue);
    prefs.write(keys::InvertPitch, invertPitchValue_);
    // Only 1 counts as on, as in applyInvertPitch: a snapshot of 5 is stored as 5 but flies with
    // normal pitch.
    kit::setPitchInverted(engine(), invertPitchValue_ == 1);
    showInvertPitch(invertPitchValue_ == 1);
    prefs.write(keys::ShowGhost, ghostValue_);
    // Here anything but 0 counts as on, which agrees with ghostShown.
    ghostOn_ = ghostValue_ != 0;
    showGhost(ghostOn_);
}
