#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "kit/cameras/CarCamera.h"

// Turns the bike at the helicopter base into the helicopter: the ground camera is pulled
// in, the body stretches, the rotor slides up, and behind a short black screen the
// helicopter and its touch controls take over. No rings come on for it.
class HelicopterSizeAnimation : public sky::Component {
    SKY_COMPONENT(HelicopterSizeAnimation)
  public:
    sky::TemplateRef helicopterVehicleTemplate;
    sky::Ref<sky::Object> takeOffSpawnPostion;
    sky::Ref<sky::Object> touchCanvas;
    sky::Ref<sky::Object> multiPurposeCameerRig;
    sky::Ref<sky::Object> CamPosition;
    sky::Ref<sky::Object> driveCamObj;
    sky::Ref<sky::Object> helicopterVehicle;
    int32_t camHeight = 0;
    int32_t camDistance = 0;
    sky::Ref<sky::Object> driveCanvasConttrols;
    sky::Ref<sky::Object> Blackscreen;
    sky::Ref<sky::kit::CarCamera> driveCam;
    sky::Ref<sky::Object> HeliPropellerWing;
    sky::Vec3 carScale{1, 1, 1};
    sky::Vec3 HeliPropellerWingPosition{};
    float heightValue = 0;

    sky::TweenSystem::Builder ScaleZ();
    sky::TweenSystem::Builder ScaleY();
    sky::TweenSystem::Builder HeliPropllerPosition();
    void startFaderRoutine();
    sky::Routine FadeAnimation();
    void InstantiatingTemplate();

    void onStart() override;
};
