/*
 * Runs the main panel of the menu: button operations show or hide panels, and onUpdate handles the
 * back key. Dialogs are tracked in one record, a flag and a reference, which decides whether a
 * back press closes a dialog or opens the exit question. The back key is shared with
 * ModeSelection, so a press is ignored here while that panel is up or has just used it. Cash, the
 * first grant and the policy answer live in the progress store, and web addresses come from
 * MenuConfig.
 */
#include "game/frontend/MainMenu.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/ads/AdsLoader.h"
#include "game/frontend/ModeSelection.h"
#include "game/shell/Keys.h"
#include "kit/Toast.h"

using namespace sky;

SKY_DESCRIBE(MainMenu) {
    c.field("isanOtherDialougeOpened", &MainMenu::isanOtherDialougeOpened)
        .field("openenedDialouge", &MainMenu::openenedDialouge)
        .field("settingsPanelCounter", &MainMenu::settingsPanelCounter)
        .field("btnClick", &MainMenu::btnClick)
        .field("mainMenuEarningTxt", &MainMenu::mainMenuEarningTxt)
        .required()
        .field("watchVideoPanel", &MainMenu::watchVideoPanel)
        .field("exitPanel", &MainMenu::exitPanel)
        .field("rateUsPanel", &MainMenu::rateUsPanel)
        .field("privacyPolicy", &MainMenu::privacyPolicy)
        .field("settingsPanel", &MainMenu::settingsPanel)
        .field("modePanel", &MainMenu::modePanel)
        .field("mainMenuPanel", &MainMenu::mainMenuPanel)
        .op("Next", &MainMenu::Next)
        .op("SettingPanelShow", &MainMenu::SettingPanelShow)
        .op("closeSettingsPanel", &MainMenu::closeSettingsPanel)
        .op("Exit", &MainMenu::Exit)
        .op("Yes", &MainMenu::Yes)
        .op("No", &MainMenu::No)
        .op("RateUs", &MainMenu::RateUs)
        .op("rateUsYes", &MainMenu::rateUsYes)
        .op("rateUsNo", &MainMenu::rateUsNo)
        .op("showPrivacyPolicy", &MainMenu::showPrivacyPolicy)
        .op("acceptPrivacyPolicy", &MainMenu::acceptPrivacyPolicy)
        .op("applyPrivacyPolicy", &MainMenu::applyPrivacyPolicy)
        .op("visitWebsite", &MainMenu::visitWebsite)
        .op("moreApps", &MainMenu::moreApps)
        .op("showWatchVideoPanel", &MainMenu::showWatchVideoPanel)
        .op("closeWatchVideoPanel", &MainMenu::closeWatchVideoPanel)
        .op("watchRewardVideo", &MainMenu::watchRewardVideo)
        .op("BtnClickSound", &MainMenu::BtnClickSound);
}

using frontend::hide;
using frontend::show;

// Reads the store on each call, so cash changed elsewhere, such as by a reward, reaches the label
// without any notification.
void MainMenu::refreshCash() {
    mainMenuEarningTxt->text = frontend::cashLabel(engine().prefs().read(keys::TotalEarning));
}

void MainMenu::BtnClickSound() {
    btnClick->play();
}

void MainMenu::onStart() {
    settingsPanelCounter = 0;
    isanOtherDialougeOpened = false;
    auto& prefs = engine().prefs();
    // DefaultEarning only marks that the starting cash was given. The first start sets the total
    // to 250 and the marker to 1; later starts find 1 and leave the total alone. Without the
    // marker each visit to the menu would reset the player's cash.
    if (prefs.read(keys::DefaultEarning) == 0) {
        prefs.write(keys::TotalEarning, 250);
        prefs.write(keys::DefaultEarning, 1);
    }
    // Comes after the grant so that a first start shows "250 XP" at once.
    refreshCash();
    // Not recorded as the open dialog: the back key does not dismiss the policy.
    if (prefs.read(keys::PrivacyPolicy) == 0) show(privacyPolicy);
}

// While the mode selection panel is up, it owns the back key; one press there must end on
// the main panel and nothing more.
bool MainMenu::modePanelInFront() {
    // Covers the case where this component updates before ModeSelection: the panel is still
    // visible, and the press is left to it.
    if (frontend::shown(modePanel)) return true;
    // Covers the opposite order: ModeSelection has already hidden its panel, but its frame stamp
    // equals the current frame. Without this test the same press would also open the exit dialog.
    // The component is looked for on the panel first, then anywhere in the engine.
    auto* modes = modePanel.get() ? modePanel.get()->get<ModeSelection>() : nullptr;
    if (!modes) modes = engine().findComponent<ModeSelection>(false);
    return modes && modes->handledBackInFrame(engine().clock().frameCount());
}

void MainMenu::onUpdate() {
    refreshCash();
    if (!engine().input().backPressed()) return;
    if (modePanelInFront()) return;
    // Next recorded the main panel itself; the mode panel has since brought it back.
    if (isanOtherDialougeOpened && openenedDialouge.get() == mainMenuPanel.get()) dialogs().clear();
    if (dialogs().shown()) {
        BtnClickSound();
        dialogs().close();
    } else {
        // The old record must go before Exit, which records the exit panel. Clearing afterwards
        // would lose that record, and a second back press would ask again instead of closing the
        // question.
        dialogs().clear();
        Exit();
        BtnClickSound();
    }
}

void MainMenu::Next() {
    if (engine().platform().isAndroid()) AdsLoader::instance->MainMenu_Ads();
    BtnClickSound();
    show(modePanel);
    // Records the main panel, which is hidden two lines below, so the record does not count as a
    // shown dialog while mode selection is up. When backToMainPanel shows the main panel again,
    // onUpdate recognises this record and drops it; otherwise the next back press would hide the
    // main panel itself.
    openenedDialouge = mainMenuPanel.get();
    isanOtherDialougeOpened = modePanel.get() != nullptr;
    hide(mainMenuPanel);
}

void MainMenu::SettingPanelShow() {
    BtnClickSound();
    show(settingsPanel);
    dialogs().open(settingsPanel.get());
}

void MainMenu::closeSettingsPanel() {
    BtnClickSound();
    hide(settingsPanel);
    dialogs().clear();
}

void MainMenu::Exit() {
    BtnClickSound();
    show(exitPanel);
    dialogs().open(exitPanel.get());
}

void MainMenu::Yes() {
    BtnClickSound();
    engine().platform().quit();
}

void MainMenu::No() {
    BtnClickSound();
    hide(exitPanel);
    dialogs().clear();
}

void MainMenu::RateUs() {
    BtnClickSound();
    show(rateUsPanel);
    dialogs().open(rateUsPanel.get());
}

// The settings are loaded anew at each press, and the link is built from the store identifier they
// give.
void MainMenu::rateUsYes() {
    BtnClickSound();
    auto config = frontend::MenuConfig::load(engine());
    engine().platform().openUrl(frontend::storeDetailsLink(config.storeIdentifier));
    hide(rateUsPanel);
    // Only the flag is reset. The reference may go on naming the rating panel, because the record
    // counts as open only when the flag is set as well.
    isanOtherDialougeOpened = false;
}

void MainMenu::rateUsNo() {
    BtnClickSound();
    hide(rateUsPanel);
    isanOtherDialougeOpened = false;
}

// Unlike the display in onStart, this one is recorded, so the back key can close it. Closing it
// that way stores no answer.
void MainMenu::showPrivacyPolicy() {
    BtnClickSound();
    dialogs().open(privacyPolicy.get());
    show(privacyPolicy);
}

void MainMenu::acceptPrivacyPolicy() {
    BtnClickSound();
    dialogs().clear();
    hide(privacyPolicy);
    // The stored 1 is what keeps onStart from showing the policy again.
    engine().prefs().write(keys::PrivacyPolicy, 1);
}

// Opening an empty address helps nobody: this shows the policy document itself.
void MainMenu::applyPrivacyPolicy() {
    BtnClickSound();
    dialogs().clear();
    // Hides the dialog without storing acceptance, so the next start shows it again unless
    // acceptPrivacyPolicy has run.
    hide(privacyPolicy);
    auto config = frontend::MenuConfig::load(engine());
    // Missing settings leave the address empty, and then no page is opened.
    if (!config.privacyPolicyUrl.empty()) engine().platform().openUrl(config.privacyPolicyUrl);
}

void MainMenu::visitWebsite() {
    BtnClickSound();
    auto config = frontend::MenuConfig::load(engine());
    if (!config.privacyPolicyUrl.empty()) engine().platform().openUrl(config.privacyPolicyUrl);
    // Records the policy without showing it. If it is on screen, the next back press hides it; if
    // not, the record is found stale and that press opens the exit question.
    dialogs().open(privacyPolicy.get());
}

void MainMenu::moreApps() {
    BtnClickSound();
    auto config = frontend::MenuConfig::load(engine());
    if (!config.makerStorePageUrl.empty()) engine().platform().openUrl(config.makerStorePageUrl);
}

void MainMenu::showWatchVideoPanel() {
    BtnClickSound();
    show(watchVideoPanel);
    dialogs().open(watchVideoPanel.get());
}

void MainMenu::closeWatchVideoPanel() {
    BtnClickSound();
    hide(watchVideoPanel);
    dialogs().clear();
}

void MainMenu::watchRewardVideo() {
    // Checked before anything closes: without a network the player gets the message and the offer
    // stays open for another try.
    if (!engine().platform().networkReachable()) {
        kit::Toast::show(engine(), "No Internet Available..");
        return;
    }
    closeWatchVideoPanel();
    AdsLoader::instance->FreeCash();
}
