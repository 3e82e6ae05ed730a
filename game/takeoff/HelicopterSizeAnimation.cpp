/*
 * Stretches the bike in steps, then exchanges it for the helicopter while the screen is black.
 * onStart() builds the first step table, whose tweens come from ScaleZ(), ScaleY() and
 * HeliPropllerPosition() in that order, and its last entry starts the fade. The fade is a second
 * table, run on a separate host, and it calls InstantiatingTemplate() between darkening and
 * clearing the screen. Both tables work through this component's references, so it has to exist
 * until the fade is over.
 */
#include "game/takeoff/HelicopterSizeAnimation.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"
#include "game/takeoff/SequenceHost.h"
#include "game/takeoff/SequenceRunner.h"
#include "game/takeoff/StretchSteps.h"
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
        .op("ScaleZ", &HelicopterSizeAnimation::ScaleZ)
        .op("ScaleY", &HelicopterSizeAnimation::ScaleY)
        .op("HeliPropllerPosition", &HelicopterSizeAnimation::HeliPropllerPosition)
        .op("startFaderRoutine", &HelicopterSizeAnimation::startFaderRoutine)
        .op("FadeAnimation", &HelicopterSizeAnimation::FadeAnimation)
        .op("InstantiatingTemplate", &HelicopterSizeAnimation::InstantiatingTemplate);
}

void HelicopterSizeAnimation::onStart() {
    takeoff::SequenceSteps steps{
        {.run =
             [this] {
                 // The same two values go to the settings on the bike and to the camera itself, so
                 // the two agree whichever one is read.
                 auto& settings = object().require<kit::CarCameraSettings>();
                 settings.distance = float(camDistance);
                 settings.height = float(camHeight);
                 driveCam->distance = float(camDistance);
                 driveCam->height = float(camHeight);
                 driveCanvasConttrols->setActive(false);
             },
         .tween =
             [this] {
                 // Widens x alone. With a carScale of {1.4, 1.2, 2} the targets are {1.4, 1, 1}
                 // here, {1.4, 1, 1.4} in ScaleZ() and the full {1.4, 1.2, 2} in ScaleY().
                 return takeoff::stretch(object(), {carScale.x, 1, 1}, 0.75f);
             }},
        {.tween = [this] { return ScaleZ(); }},
        {.tween = [this] { return ScaleY(); }},
        {.tween = [this] { return HeliPropllerPosition(); }},
        {.run = [this] { startFaderRoutine(); }},
    };
    takeoff::SequenceRunner::play(*this, std::move(steps));
}

// An in-between shape: z borrows carScale.x, and carScale.z is first used by ScaleY().
TweenSystem::Builder HelicopterSizeAnimation::ScaleZ() {
    return takeoff::scaleAtOnce(object(), {carScale.x, 1, carScale.x});
}

// Starts a stretch and a lift but returns only the stretch, so whoever waits on the result waits
// for the scale and not for the lift by heightValue.
TweenSystem::Builder HelicopterSizeAnimation::ScaleY() {
    TweenSystem::Builder last = takeoff::stretch(object(), carScale);
    takeoff::lift(object(), heightValue);
    return last;
}

TweenSystem::Builder HelicopterSizeAnimation::HeliPropllerPosition() {
    // Switched on before the move, so the rotor can be seen sliding into place.
    HeliPropellerWing->setActive(true);
    return engine()
        .tweens()
        .moveLocal(*HeliPropellerWing, HeliPropellerWingPosition, 0.5f)
        .ease(Ease::ElasticOut);
}

void HelicopterSizeAnimation::startFaderRoutine() {
    // The first step of FadeAnimation() does this as well, so that the routine also works when it
    // is called as an op without this method.
    Blackscreen->setActive(true);
    // On a host of its own: it goes on after the swap hides the bike.
    takeoff::SequenceHost::run(engine(), "HelicopterSizeAnimation.FadeAnimation", FadeAnimation());
}

// The waits add up to 1.4 + 0.8 = 2.2 in all. The swap sits between the two fades, which hides
// both the bike's disappearance and the helicopter's arrival; a shorter first wait could let the
// change show.
Routine HelicopterSizeAnimation::FadeAnimation() {
    return takeoff::SequenceRunner::routine(
        *this, {
                   {.run =
                        [this] {
                            Blackscreen->setActive(true);
                            log::info("FadeAnimation AirCraftAnimation  ----- FadeIn");
                            takeoff::startImageFade(*Blackscreen, false);
                        },
                    .wait = 1.4},
                   {.run =
                        [this] {
                            touchCanvas->setActive(true);
                            // Hides this object in the middle of the routine. The remaining steps
                            // still use Blackscreen and takeOffSpawnPostion through this.
                            InstantiatingTemplate();
                            log::info("HelicopterSizeAnimation: helicopter created at " +
                                      takeOffSpawnPostion->path());
                            takeoff::startImageFade(*Blackscreen, true);
                        },
                    .wait = 0.8},
                   {.run = [this] { Blackscreen->setActive(false); }},
               });
}

void HelicopterSizeAnimation::InstantiatingTemplate() {
    Object& heli = takeoff::swapIn(*this, helicopterVehicleTemplate, takeOffSpawnPostion, helicopterVehicle,
                                   driveCamObj, multiPurposeCameerRig, CamPosition);
    multiPurposeCameerRig->require<kit::FollowTargetCamera>().target = &heli;
    // The bike is made inactive rather than removed, because the rest of FadeAnimation() still
    // reads this component's fields.
    object().setActive(false);
}
