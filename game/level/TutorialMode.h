/*
 * Declares the component that holds the tutorial's scene references and its progress. The
 * references come from the scene, while the counters and the message being typed change as the
 * level runs. Progress is made through the public methods, which other components such as
 * StuntsCount call.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The guided level: two stunts, the ride to the airplane base, a take-off and three rings.
// Its instruction and completion panels keep the level controller's back key quiet.
class TutorialMode : public sky::Component {
    SKY_COMPONENT(TutorialMode)
  public:
    sky::Ref<sky::Object> alertMessage;
    sky::Ref<sky::Object> totalEarningUi;
    sky::Ref<sky::Object> jetAndAircraftTakeOff;
    sky::Ref<sky::Object> extraStunts;
    sky::Ref<sky::Object> veloBike;
    // In flying order, with at least three entries: the ring count is used as the index.
    std::vector<sky::Ref<sky::Object>> tutorialAirCheckpoints;
    sky::Ref<sky::Object> tutorialCompletePanel;
    sky::Ref<sky::Object> checkpontCountUiImage;
    sky::Ref<sky::Object> stuntCountUiImage;
    sky::Ref<sky::Object> spawnPosition;
    sky::Ref<sky::Object> controlButtonsDrive;
    sky::Ref<sky::Object> instructionPanel;
    sky::Ref<sky::Object> driveCam;
    sky::Ref<sky::Text> missionDescription;
    sky::Ref<sky::Object> messageDisplay;
    sky::Ref<sky::Button> instructionPanelOKButton;
    std::vector<std::string> instructions{
        "Hi there!, Welcome To Tutorial, First Drive Your Bike Through 2 Stunts."};
    int32_t TutorialCheckpointsCount = 0;
    // Inside this class the name means this counter and hides the component class StuntsCount.
    int32_t StuntsCount = 0;
    std::string message;
    // Length of message in bytes, set in onStart; the OK button unlocks one letter before it is
    // reached.
    int32_t TotalChar = 0;
    // Letters typed so far. typeLetter advances it by reference, so it carries on across the
    // frames TypeText waits.
    int32_t i = 0;

    void incrementGroundStunts();
    void incrementCheckpoint();
    void activateLevelCheckPoints();
    void closeInstructionPanel();
    void displayMessageAfterStuntsComplete();
    void assignTarget(sky::Object& target);
    void spawnPlayerVehicle();
    void showInstructionPanel();
    sky::Routine TypeText();
    void onStuntsCompletes();
    void showMessageDisplay(std::string msg);
    sky::Routine hideMessageDispaly();
    void showTutorialCompletePanel();

    void onStart() override;

  private:
    void setOtherDialog(bool open);
};
