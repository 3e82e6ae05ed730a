#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"

// A settings panel: graphics level, difficulty, control scheme, sound, music and the
// aircraft's pitch the other way round. Every choice takes effect and is stored at once;
// Cancel stores the values found at creation.
class GameSettingsManager : public sky::Component {
    SKY_COMPONENT(GameSettingsManager)
  public:
    static sky::Ref<GameSettingsManager> instance;

    sky::Ref<sky::AudioSource> btnClick;
    std::vector<sky::Ref<sky::Object>> controlsGlow;
    std::vector<sky::Ref<sky::Object>> musicglow;
    std::vector<sky::Ref<sky::Object>> soundsGlow;
    sky::Ref<sky::Text> gfxText, difficulityText;
    sky::Ref<sky::Text> invertPitchText;  // the invert-pitch switch's label
    sky::Ref<sky::Text> ghostText;        // the ghost switch's label ("ShowGhost")
    sky::Ref<sky::AudioSource> soundAudioSource;
    sky::Ref<sky::AudioSource> musicAudioSource;
    int difficulityValue = 0, gfxValue = 0, controlsValue = 0, soundsValue = 0, musicValue = 0;
    int tempValueofGraphics = 0, tempValueofDifficulity = 0;
    sky::Ref<sky::Button> leftGfxButton, rightGfxButton, leftDiffulityButton, rightDifficulityButton;
    int controls_index = 0;
    int settingsPanelCounter = 0;

    void SetGfxLeft();
    void SetGfxRight();
    void SetDifficulityLeft();
    void SetDifficulityRight();
    void SetControls(int index);
    void SetSound(int index);
    void SetMusic(int index);
    void CancelSettings();
    void ToggleInvertPitch();
    void ToggleGhost();

    void CheckSettings();
    void SetLeftRightButtonsOfGfx(int number, int min, int max);
    void SetLeftRightButtonsOfDifficulity(int number, int min, int max);
    sky::Routine wait();
    void BtnClickSound();

    // The level names of both choosers: "Low", "Medium", "High"; empty outside 0..2.
    static const char* levelName(int level);
    // The one mapping from a control option (0..3) to the driving input mode.
    static void applyControls(sky::Engine& engine, int option);
    // The stored "InvertPitch" put in force; a value other than 0 or 1 is reported and off.
    static bool applyInvertPitch(sky::Engine& engine, frontend::StoredValues& stored);
    // The stored "ShowGhost": on unless it is 0 (absent: on); another value than 0 or 1 is reported.
    static bool ghostShown(sky::Engine& engine);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    void setGraphics(int level);
    void setDifficulty(int level);
    void showOnly(std::vector<sky::Ref<sky::Object>>& glows, int index);
    void showInvertPitch(bool on);
    void showGhost(bool on);
    int invertPitchValue_ = 0;
    int ghostValue_ = 1;
    bool ghostOn_ = true;
    sky::RoutineId pendingSoundOff_ = 0;
    frontend::StoredValues stored_{"Settings"};
};
