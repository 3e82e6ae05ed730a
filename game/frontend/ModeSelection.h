#pragma once
#include <cstdint>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"

// The mode selection panel of "Main Menu": tutorial, free, career or straight to the
// garage. Until the tutorial is done the tutorial pulses and career is locked.
class ModeSelection : public sky::Component {
    SKY_COMPONENT(ModeSelection)
  public:
    bool isanOtherDialougeOpened = false;
    int settingsPanelCounter = 0;
    sky::Ref<sky::Object> openenedDialouge;
    sky::Ref<sky::AudioSource> btnClick;
    sky::Ref<sky::Text> modePanelEarning;
    sky::Ref<sky::Object> loading;
    sky::Ref<sky::Object> modeSelectionPanel;
    sky::Ref<sky::Object> watchVideoPanel;
    sky::Ref<sky::Object> settingsPanel;
    sky::Ref<sky::Object> mainMenuPanel;
    sky::Ref<sky::Object> careerMode;
    sky::Ref<sky::Object> tutorialMode;
    sky::Ref<sky::Object> freeMode;

    void CareerMode();
    void TutorialMode();
    void FreeMode();
    void Garage();
    void backToMainPanel();
    void SettingPanelShow();
    void showWatchVideoPanel();
    void closeWatchVideoPanel();
    void BtnClickSound();

    // The main menu shares the back key with this panel and leaves a press alone that
    // this panel has already spent.
    bool handledBackInFrame(uint64_t frame) const { return backFrame_ == frame && frame != 0; }

    void onStart() override;
    void onUpdate() override;

  private:
    frontend::DialogRecord dialogs() { return {isanOtherDialougeOpened, openenedDialouge}; }
    void choose(int mode, const char* scene);
    uint64_t backFrame_ = 0;
};
