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
    // Our own: the lap counter ("Lap 3  Best 0:42.1"), shown from the first ring. A lap is
    // one pass of the ring loop, timed in fixed steps.
    sky::Ref<sky::Object> lapCounter;
    int32_t lap = 0;        // the lap being flown, from 1; 0 before the first ring
    int32_t bestLapMs = 0;  // 0 until a lap is done

    void incrementTarget();
    void activateLevelCheckPoints();
    void spawnPlayerVehicle();

    void onStart() override;

  private:
    void showLap();
    double lapStart_ = 0;
    sky::Object* bike();  // the bike being ridden, nullptr when the stored index names none
};
