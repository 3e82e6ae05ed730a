#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The take-off zone of a helicopter base. With the rotor fitted, anything entering shows
// the take-off button; its press runs the cut scene on the object that entered last, which
// carries the physics body and the helicopter transformation itself.
class HelicopterTakeOff : public sky::Component {
    SKY_COMPONENT(HelicopterTakeOff)
  public:
    sky::Ref<sky::Object> driveConttrolsButtons;
    sky::Ref<sky::Object> Blackscreen;
    sky::Ref<sky::Object> spawnPostion;
    sky::Ref<sky::Object> jetPlaneButton;
    sky::Ref<sky::Object> airCraftButton;
    sky::Ref<sky::Object> HelicopterPropellerButton;
    int32_t partAttachedWithVehicle = 0;
    sky::Ref<sky::Object> activeCar;

    void startCutScene();
    sky::Routine FadeAnimationBeforetakeOff(sky::Object* car);
    void StartPartsAssigningAnimation(sky::Object& car);

    bool takeOffStarted() const { return started_; }

    void onEnable() override;
    void onTriggerEnter(const sky::Contact& contact) override;
    void onTriggerExit(const sky::Contact& contact) override;

  private:
    bool started_ = false;
    bool reportedPart_ = false;
};
