#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenSystem.h"

namespace takeoff {
struct FixedWing;
}

// Turns the parked bike into the jet: the body stretches in three scale steps with small
// lifts, the wings slide out with a metal clang each, and behind a black screen the jet is
// created, the flight camera and controls take over and the mode's rings come on. The
// sequence is the fixed-wing members' table (StretchSteps), played by SequenceRunner.
class CarSizeAnimation : public sky::Component {
    SKY_COMPONENT(CarSizeAnimation)
  public:
    sky::Ref<sky::AudioSource> soundMaster;
    sky::AudioClipRef metalHitSound;
    sky::TemplateRef jetWingPlaneVehicleTemplate;
    sky::Ref<sky::Object> takeOffSpawnPostion;
    sky::Ref<sky::Object> JetWingPlaneControllerUI;
    sky::Ref<sky::Object> driveCanvas;
    sky::Ref<sky::Object> driveCanvasConttrols;
    sky::Ref<sky::Object> Blackscreen;
    sky::Ref<sky::Object> bikeCam;
    sky::Ref<sky::Object> driveCamObj;
    sky::Ref<sky::Object> multiPurposeCameerRig;
    sky::Ref<sky::Object> CamPosition;
    sky::Ref<sky::Object> leftWing;
    sky::Ref<sky::Object> rightWing;
    sky::Vec3 carPosition{1, 1, 1};
    sky::Vec3 leftWingPosition{};
    sky::Vec3 rightWingPosition{};
    sky::Ref<sky::Object> planeVeicle;

    sky::TweenSystem::Builder ScaleZ();
    sky::TweenSystem::Builder ScaleY();
    sky::TweenSystem::Builder LeftWingPosition();
    void RightWingPosition();
    void GunPosition();
    sky::Routine FadeAnimation();
    void InstantiatingTemplate();

    void onStart() override;

  private:
    takeoff::FixedWing wing();
};
