#include "game/takeoff/AirCraftSizeAnimation.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/ImageFade.h"
#include "game/shell/SceneNames.h"
#include "game/takeoff/SequenceHost.h"
#include "game/takeoff/TakeOffSupport.h"
#include "kit/cameras/FollowTargetCamera.h"

using namespace sky;

SKY_DESCRIBE(AirCraftSizeAnimation) {
    c.field("soundMaster", &AirCraftSizeAnimation::soundMaster)
        .field("metalHitSound", &AirCraftSizeAnimation::metalHitSound)
        .field("aircraftVehicleTemplate", &AirCraftSizeAnimation::aircraftVehicleTemplate)
        .field("takeOffSpawnPostion", &AirCraftSizeAnimation::takeOffSpawnPostion)
        .field("airCraftControllerUI", &AirCraftSizeAnimation::airCraftControllerUI)
        .field("multiPurposeCameerRig", &AirCraftSizeAnimation::multiPurposeCameerRig)
        .field("CamPosition", &AirCraftSizeAnimation::CamPosition)
        .field("driveCamObj", &AirCraftSizeAnimation::driveCamObj)
        .field("driveCanvas", &AirCraftSizeAnimation::driveCanvas)
        .field("driveCanvasConttrols", &AirCraftSizeAnimation::driveCanvasConttrols)
        .required()
        .field("Blackscreen", &AirCraftSizeAnimation::Blackscreen)
        .field("leftWing", &AirCraftSizeAnimation::leftWing)
        .field("rightWing", &AirCraftSizeAnimation::rightWing)
        .field("carScale", &AirCraftSizeAnimation::carScale)
        .field("leftWingPosition", &AirCraftSizeAnimation::leftWingPosition)
        .field("rightWingPosition", &AirCraftSizeAnimation::rightWingPosition)
        .field("propellerPlaneVehicle", &AirCraftSizeAnimation::propellerPlaneVehicle)
        .op("InstantiatingTemplate", &AirCraftSizeAnimation::InstantiatingTemplate);
}

void AirCraftSizeAnimation::onStart() {
    engine().render().fogStart = 0;
    engine().render().fogEnd = 3500;
    engine().requireWithTag(tags::MainCamera).require<Camera>().farClip = 3000;
    // Released at once: the propeller aircraft's bike is moved by physics through its stretch.
    object().require<RigidBody>().isKinematic = false;
    driveCanvasConttrols->setActive(false);
    takeoff::lift(object(), 1.5f);
    const Vec3& s = carScale;
    engine()
        .tweens()
        .scale(object(), {s.x, 1, 1}, 0.5f)
        .ease(Ease::ElasticOut)
        .onComplete([this] { ScaleZ(); }, this);
}

void AirCraftSizeAnimation::ScaleZ() {
    log::info("SACALE Z");
    takeoff::lift(object(), 0.5f);
    const Vec3& s = carScale;
    engine().tweens().scale(object(), {s.x, 1, s.x}, -0.5f).onComplete([this] { ScaleY(); }, this);
}

void AirCraftSizeAnimation::ScaleY() {
    log::info("SACALE Y");
    takeoff::lift(object(), 0.25f);
    engine()
        .tweens()
        .scale(object(), carScale, 0.5f)
        .ease(Ease::ElasticOut)
        .onComplete([this] { LeftWingPosition(); }, this);
}

void AirCraftSizeAnimation::LeftWingPosition() {
    takeoff::fitWing(*this, *soundMaster, metalHitSound, *leftWing, leftWingPosition, 0.5f, 0.5f,
                     [this] { RightWingPosition(); });
}

void AirCraftSizeAnimation::RightWingPosition() {
    takeoff::fitWing(*this, *soundMaster, metalHitSound, *rightWing, rightWingPosition, 0.7f, 0.9f,
                     [this] { GunPosition(); });
    object().require<RigidBody>().isKinematic = false;
    takeoff::SequenceHost::run(engine(), "AirCraftSizeAnimation.FadeAnimation", FadeAnimation());
}

void AirCraftSizeAnimation::GunPosition() {}

Routine AirCraftSizeAnimation::FadeAnimation() {
    Handle<Component> self(this);
    co_await waitSeconds(6.4);
    if (!self.get()) co_return;
    Blackscreen->setActive(true);
    log::info("FadeAnimation CarSizeAnimation  ----- FadeIn");
    Blackscreen->require<ImageFade>().FadeImageIN();
    airCraftControllerUI->setActive(true);
    InstantiatingTemplate();
    log::info("FadeAnimation CarSizeAnimation   ----- FadeOut");
    Blackscreen->require<ImageFade>().FadeImageOut();
    co_await waitSeconds(0.8);
    if (!self.get()) co_return;
    driveCanvas->setActive(false);
    Blackscreen->setActive(false);
}

void AirCraftSizeAnimation::InstantiatingTemplate() {
    Object& plane = takeoff::spawnAt(engine(), aircraftVehicleTemplate, *takeOffSpawnPostion);
    propellerPlaneVehicle = &plane;
    driveCamObj->setActive(false);
    takeoff::moveToPose(*multiPurposeCameerRig, *CamPosition);
    multiPurposeCameerRig->setActive(true);
    multiPurposeCameerRig->require<kit::FollowTargetCamera>().target = &plane;
    takeoff::activateModeCheckPoints(engine());
    object().setActive(false);
}
