/*
 * Holds what the level screen must remember between frames and button presses: its panels and
 * audio sources, the mission text and the part warning. The level number travels as an argument
 * through levelSelected, IsCorrectPartAssign and TypeText, so these must be given the same number
 * to agree. An open dialog is recorded in two public fields that are also reached through
 * dialogs().
 */
#pragma once
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"

// "Level Selection": the fifteen career levels, the typed mission text, and the check that
// the part attached in the garage suits the chosen level.
class LevelSelection : public sky::Component {
    SKY_COMPONENT(LevelSelection)
  public:
    static constexpr const char* kMission = "Reach to RunWay Track, take flight and Collect Rings.";
    static constexpr const char* kNeedWings = "You Need Jet Wings for this mission";
    static constexpr const char* kNeedPropeller = "You Need Aircraft Propellers for this mission";

    sky::Ref<sky::Text> warningText;
    sky::Ref<sky::Object> warningPanel;
    sky::Ref<sky::Object> LoadingPanel;
    sky::Ref<sky::AudioSource> soundAudioSource;
    sky::Ref<sky::AudioSource> musicAudioSource;
    sky::Ref<sky::Object> PlayButton;
    sky::Ref<sky::Object> watchVideoPanel;
    std::vector<sky::Ref<sky::Object>> levels;
    int noOfLevelsCompleted = 0;
    sky::Ref<sky::Text> missionDescription;
    sky::Ref<sky::Text> totalEarningTxt;
    float letterPause = 0.2f;
    bool isAnyDialougeOpened = false;
    sky::Ref<sky::Object> dialougeOpened;
    std::string message;
    int TotalChar = 0;
    int i = 0;
    bool isBackPressed = false;
    bool isShowWarning = false;

    void levelSelected(int levelNumber);
    void moveToGamePlay();
    void backPressed();
    void BacktoGarage();
    void cancleWarning();
    void showWatchVideoPanel();
    void closeWatchVideoPanel();
    void watchRewardVideo();

    bool IsCorrectPartAssign(int levelNumber);
    void showwarning();
    sky::Routine TypeText(int levelNumber);
    void BtnClickSound();

    void onStart() override;
    void onUpdate() override;

  private:
    // The returned view holds references to the two fields, so a temporary one is enough: opening
    // or clearing through it changes this component directly.
    frontend::DialogRecord dialogs() { return {isAnyDialougeOpened, dialougeOpened}; }
    void setPlayButton(bool ready);
    void refreshCash();
    sky::RoutineId typing_ = 0;
    // Kept as a member because it remembers which keys it has already reported; a new reader for
    // each read would log the same bad value again.
    frontend::StoredValues stored_{"Level Selection"};
};
