#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Ride and fly without a goal: a random start point, both bases open, and after a
// take-off an endless loop of rings that pays nothing.
class FreeMode : public sky::Component {
    SKY_COMPONENT(FreeMode)
  public:
    sky::Ref<sky::Object> earning;
    sky::Ref<sky::Object> jetAndAircraftTakeOff;
    sky::Ref<sky::Object> helicopterTakeOff;
    sky::Ref<sky::Object> controls;
    std::vector<sky::Ref<sky::Object>> vehicles;
    std::vector<sky::Ref<sky::Object>> randomPlayerSpawnPositions;
    sky::Ref<sky::Object> bikeChaseCam;
    int32_t index = 0;
    int32_t TutorialCheckpointsCount = 0;
    std::vector<sky::Ref<sky::Object>> tutorialAirCheckpoints;
    sky::Ref<sky::Object> arrow;

    void incrementTarget();
    void activateLevelCheckPoints();
    void spawnPlayerVehicle();

    void onStart() override;

  private:
    sky::Object* bike();  // the bike being ridden, nullptr when the stored index names none
};
