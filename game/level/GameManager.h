#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The level controller of "Game Play": starts the mode chosen in the menus, and owns the
// pause, exit, level-complete and level-failed dialogs with their time scale, volume,
// banner and scene changes. Other components find it by the tag "gameManager".
class GameManager : public sky::Component {
    SKY_COMPONENT(GameManager)
  public:
    std::vector<sky::Ref<sky::Object>> allCameras;
    int32_t selectedMode = 0;
    sky::Ref<sky::Object> loading;
    sky::Ref<sky::Object> freeMode;
    sky::Ref<sky::Object> careerMode;
    sky::Ref<sky::Object> tutorialMode;
    sky::Ref<sky::Object> levelFailPanel;
    sky::Ref<sky::Object> levelPausePanel;
    sky::Ref<sky::Object> LevelCompletePanel;
    sky::Ref<sky::Object> exitpanel;
    bool isExit = false;
    bool isPause = false;
    bool isAnyOtherDialouge = false;

    void Pause();
    void Resume();
    void Restart();
    void Next();
    void mainMenu();
    void OnExit();
    void OnExitYes();
    void OnExitNo();
    void LevelComplete();
    void levelFailed();

    // Once the level is complete nothing may fail it: the vehicle goes on under a held
    // cruise while `panel` (the complete dialog) shows, and a crash or water after that
    // neither blasts nor fails.
    void completeWith(sky::Object& panel);
    bool completed() const { return completed_; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onApplicationPause(bool paused) override;

  private:
    void setTimeAndVolume(float timeScale, float volume);
    void setVeloCanvasOrder(int order);
    void hideBannerOnPhone();

    bool completed_ = false;
};
