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

// Turns the parked bike into the propeller aircraft. The jet's sequence, except that the
// bike is released to physics from the start, the flight panel has no hint, and the
// follow-target camera of the rig takes the aircraft.
class AirCraftSizeAnimation : public sky::Component {
    SKY_COMPONENT(AirCraftSizeAnimation)
  public:
    sky::Ref<sky::AudioSource> soundMaster;
    sky::AudioClipRef metalHitSound;
    sky::TemplateRef aircraftVehicleTemplate;
    sky::Ref<sky::Object> takeOffSpawnPostion;
    sky::Ref<sky::Object> airCraftControllerUI;
    sky::Ref<sky::Object> multiPurposeCameerRig;
    sky::Ref<sky::Object> CamPosition;
    sky::Ref<sky::Object> driveCamObj;
    sky::Ref<sky::Object> driveCanvas;
    sky::Ref<sky::Object> driveCanvasConttrols;
    sky::Ref<sky::Object> Blackscreen;
    sky::Ref<sky::Object> leftWing;
    sky::Ref<sky::Object> rightWing;
    sky::Vec3 carScale{1, 1, 1};
    sky::Vec3 leftWingPosition{};
    sky::Vec3 rightWingPosition{};
    sky::Ref<sky::Object> propellerPlaneVehicle;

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
