#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// One of the 15 career levels: the bike rides from the level's start point to the airplane
// base behind the ground arrow, takes off, and flies the level's rings in order behind the
// air arrow. The last ring pays 300..399, unlocks the next level and completes the level.
class CareerMode : public sky::Component {
    SKY_COMPONENT(CareerMode)
  public:
    sky::Ref<sky::Text> levelCompleteEarningTxt;
    sky::Ref<sky::Text> bestTimeTxt;  // our own: beside the reward, "Best 1:12.4" or "New best!"
    sky::Ref<sky::Object> AllGroundStunts;
    sky::Ref<sky::Object> earning;
    std::vector<sky::Ref<sky::Object>> destination;
    sky::Ref<sky::Object> controlButtonsDrive;
    sky::Ref<sky::Object> instructionPanel;
    sky::Ref<sky::Object> bikeChaseCam;
    std::vector<sky::Ref<sky::Object>> vehicles;
    std::vector<sky::Ref<sky::Object>> positionInEachLevel;
    std::vector<sky::Ref<sky::Object>> levels;
    std::vector<int32_t> totalCheckpointsIn;
    sky::Ref<sky::Button> instructionPanelOKButton;
    int32_t currentLevel = 0;
    sky::Ref<sky::Object> arrow;
    sky::Ref<sky::Object> checkpointsStatus;
    static int32_t totalCheckPointsCollected;
    sky::Ref<sky::Text> missionDescription;
    std::vector<std::string> instructions{"Hi there! Go to Airplane Base, Follow the Arrow ",
                                          "Hi there! Go to Airplane base, Follow the arrow ",
                                          "Hi there! Go to Helicopterbase base, Follow the arrow "};
    int32_t ran = 0;
    std::string message;
    int32_t TotalChar = 0;
    int32_t i = 0;

    void incrementTarget();
    void activateLevelCheckPoints();
    void cancelInstructionPanel();
    void assignTarget(sky::Object& target);
    void spawnPlayerVehicle();
    void chooseDestination();
    void showInstructionPanel();
    sky::Routine TypeText();

    void onStart() override;

  private:
    // The stored level number when it names one of the scene's levels, else -1 (logged).
    int levelIndex(const char* step) const;
    void setRingCounter(int levelIdx);
    void showBestTime();
    double rideStart_ = -1;  // the fixed-step clock at the mission's OK; -1 before it
};
