#include "game/takeoff/HelicopterSizeAnimation.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"
#include "game/takeoff/SequenceHost.h"
#include "game/takeoff/TakeOffSupport.h"
#include "kit/cameras/CarCamera.h"
#include "kit/cameras/CarCameraSettings.h"
#include "kit/cameras/FollowTargetCamera.h"

using namespace sky;

SKY_DESCRIBE(HelicopterSizeAnimation) {
    c.field("helicopterVehicleTemplate", &HelicopterSizeAnimation::helicopterVehicleTemplate)
        .field("takeOffSpawnPostion", &HelicopterSizeAnimation::takeOffSpawnPostion)
        .field("touchCanvas", &HelicopterSizeAnimation::touchCanvas)
        .field("multiPurposeCameerRig", &HelicopterSizeAnimation::multiPurposeCameerRig)
        .field("CamPosition", &HelicopterSizeAnimation::CamPosition)
        .field("driveCamObj", &HelicopterSizeAnimation::driveCamObj)
        .field("helicopterVehicle", &HelicopterSizeAnimation::helicopterVehicle)
        .field("camHeight", &HelicopterSizeAnimation::camHeight)
        .field("camDistance", &HelicopterSizeAnimation::camDistance)
        .field("driveCanvasConttrols", &HelicopterSizeAnimation::driveCanvasConttrols)
        .required()
        .field("Blackscreen", &HelicopterSizeAnimation::Blackscreen)
        .field("driveCam", &HelicopterSizeAnimation::driveCam)
        .required()
        .field("HeliPropellerWing", &HelicopterSizeAnimation::HeliPropellerWing)
        .field("carScale", &HelicopterSizeAnimation::carScale)
        .field("HeliPropellerWingPosition", &HelicopterSizeAnimation::HeliPropellerWingPosition)
        .field("heightValue", &HelicopterSizeAnimation::heightValue)
        .op("InstantiatingTemplate", &HelicopterSizeAnimation::InstantiatingTemplate);
}

void HelicopterSizeAnimation::onStart() {
    auto& settings = object().require<kit::CarCameraSettings>();
    settings.distance = float(camDistance);
    settings.height = float(camHeight);
    driveCam->distance = float(camDistance);
    driveCam->height = float(camHeight);
    driveCanvasConttrols->setActive(false);
    const Vec3& s = carScale;
    engine()
        .tweens()
        .scale(object(), {s.x, 1, 1}, 0.5f)
        .ease(Ease::ElasticOut)
        .delay(0.75f)
        .onComplete([this] { ScaleZ(); }, this);
}

void HelicopterSizeAnimation::ScaleZ() {
    const Vec3& s = carScale;
    engine().tweens().scale(object(), {s.x, 1, s.x}, -0.5f).onComplete([this] { ScaleY(); }, this);
}

void HelicopterSizeAnimation::ScaleY() {
    engine()
        .tweens()
        .scale(object(), carScale, 0.5f)
        .ease(Ease::ElasticOut)
        .onComplete([this] { HeliPropllerPosition(); }, this);
    takeoff::lift(object(), heightValue);
}

void HelicopterSizeAnimation::HeliPropllerPosition() {
    HeliPropellerWing->setActive(true);
    engine()
        .tweens()
        .moveLocal(*HeliPropellerWing, HeliPropellerWingPosition, 0.5f)
        .ease(Ease::ElasticOut)
        .onComplete([this] { startFaderRoutine(); }, this);
}

void HelicopterSizeAnimation::startFaderRoutine() {
    Blackscreen->setActive(true);
    takeoff::SequenceHost::run(engine(), "HelicopterSizeAnimation.FadeAnimation", FadeAnimation());
}

Routine HelicopterSizeAnimation::FadeAnimation() {
    Handle<Component> self(this);
    Blackscreen->setActive(true);
    log::info("FadeAnimation AirCraftAnimation  ----- FadeIn");
    takeoff::startImageFade(*Blackscreen, false);
    co_await waitSeconds(1.4);
    if (!self.get()) co_return;
    touchCanvas->setActive(true);
    InstantiatingTemplate();
    log::info("HelicopterSizeAnimation: helicopter created at " + takeOffSpawnPostion->path());
    takeoff::startImageFade(*Blackscreen, true);
    co_await waitSeconds(0.8);
    if (!self.get()) co_return;
    Blackscreen->setActive(false);
}

void HelicopterSizeAnimation::InstantiatingTemplate() {
    Object& heli = takeoff::spawnAt(engine(), helicopterVehicleTemplate, *takeOffSpawnPostion);
    helicopterVehicle = &heli;
    driveCamObj->setActive(false);
    takeoff::moveToPose(*multiPurposeCameerRig, *CamPosition);
    multiPurposeCameerRig->setActive(true);
    multiPurposeCameerRig->require<kit::FollowTargetCamera>().target = &heli;
    object().setActive(false);
}
