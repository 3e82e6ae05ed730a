#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The take-off zone of an airplane base. A "Player" collider entering with the wings or the
// propeller fitted starts the cut scene at once: fade to black, the bike parked and frozen
// at the spawn point, the take-off camera circling it, then the transformation enabled on
// the bike's vehicle root (two levels above its collider).
class TakeOff : public sky::Component {
    SKY_COMPONENT(TakeOff)
  public:
    sky::Ref<sky::Object> RotatingObject;
    sky::Ref<sky::Object> driveConttrolsButtons;
    sky::Ref<sky::Object> Blackscreen;
    sky::Ref<sky::Object> spawnPostion;
    sky::Ref<sky::Object> jetPlaneButton;
    sky::Ref<sky::Object> airCraftButton;
    sky::Ref<sky::Object> HelicopterPropellerButton;
    int32_t partAttachedWithVehicle = 0;
    sky::Ref<sky::Object> activeCar;
    sky::Ref<sky::Object> _bikeCam;
    sky::Ref<sky::Object> driveCam;

    void startCutScene();
    sky::Routine FadeAnimationBeforetakeOff(sky::Object* car);
    void StartPartsAssigningAnimation(sky::Object& car);

    // A cut scene has started since the zone was last armed.
    bool takeOffStarted() const { return started_; }

    void onEnable() override;
    void onTriggerEnter(const sky::Contact& contact) override;
    void onTriggerExit(const sky::Contact& contact) override;

  private:
    bool started_ = false;
    bool reportedPart_ = false;
};
