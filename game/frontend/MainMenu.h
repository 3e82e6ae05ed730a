/*
 * Declares the main panel's component, whose public fields and operations are registered by name
 * in the source file. The flag and reference at the top form the open-dialog record, and the
 * private helpers let onUpdate decide who owns a back press.
 */
#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"

// The main panel of "Main Menu": cash, the first-run grant, the privacy dialog, and the
// ways on (mode selection, settings, rating, more apps, free cash, quitting).
class MainMenu : public sky::Component {
    SKY_COMPONENT(MainMenu)
  public:
    bool isanOtherDialougeOpened = false;
    sky::Ref<sky::Object> openenedDialouge;
    int settingsPanelCounter = 0;
    sky::Ref<sky::AudioSource> btnClick;
    sky::Ref<sky::Text> mainMenuEarningTxt;
    sky::Ref<sky::Object> watchVideoPanel;
    sky::Ref<sky::Object> exitPanel;
    sky::Ref<sky::Object> rateUsPanel;
    sky::Ref<sky::Object> privacyPolicy;
    sky::Ref<sky::Object> settingsPanel;
    sky::Ref<sky::Object> modePanel;
    sky::Ref<sky::Object> mainMenuPanel;

    void Next();
    void SettingPanelShow();
    void closeSettingsPanel();
    void Exit();
    void Yes();
    void No();
    void RateUs();
    void rateUsYes();
    void rateUsNo();
    void showPrivacyPolicy();
    void acceptPrivacyPolicy();
    void applyPrivacyPolicy();
    void visitWebsite();
    void moreApps();
    void showWatchVideoPanel();
    void closeWatchVideoPanel();
    void watchRewardVideo();
    void BtnClickSound();

    void onStart() override;
    void onUpdate() override;

  private:
    // A view over the two public fields, not a copy. Code that sets the fields directly, as Next
    // does, and code that goes through the view therefore see the same record.
    frontend::DialogRecord dialogs() { return {isanOtherDialougeOpened, openenedDialouge}; }
    void refreshCash();
    bool modePanelInFront();
};
