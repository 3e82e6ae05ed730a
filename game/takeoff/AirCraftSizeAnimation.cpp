/*
 * Plays the change from bike to propeller aircraft as a list of steps started from onStart(). Each
 * step method asks wing() for a description of the plane and hands it to the shared takeoff
 * functions, so the class itself adds little more than scene references and the points where this
 * aircraft differs. InstantiatingTemplate() is the hand-over at the end, where the bike gives way
 * to the new aircraft.
 */
#include "game/takeoff/AirCraftSizeAnimation.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "game/takeoff/SequenceRunner.h"
#include "game/takeoff/StretchSteps.h"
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
        .op("ScaleZ", &AirCraftSizeAnimation::ScaleZ)
        .op("ScaleY", &AirCraftSizeAnimation::ScaleY)
        .op("LeftWingPosition", &AirCraftSizeAnimation::LeftWingPosition)
        .op("RightWingPosition", &AirCraftSizeAnimation::RightWingPosition)
        .op("GunPosition", &AirCraftSizeAnimation::GunPosition)
        .op("FadeAnimation", &AirCraftSizeAnimation::FadeAnimation)
        .op("InstantiatingTemplate", &AirCraftSizeAnimation::InstantiatingTemplate);
}

// Builds a new description on each call, so a changed carScale is picked up by the next step
// method that is called. The showPanel callback captures this, so a description must not outlive
// the component.
takeoff::FixedWing AirCraftSizeAnimation::wing() {
    takeoff::FixedWing plane = takeoff::fixedWing(*this, "AirCraftSizeAnimation.FadeAnimation", carScale);
    plane.releasedAtStart = true;  // moved by physics through its stretch
    plane.showPanel = [this] { airCraftControllerUI->setActive(true); };
    return plane;
}

void AirCraftSizeAnimation::onStart() {
    takeoff::SequenceRunner::play(*this, takeoff::fixedWingSteps(*this, wing()));
}

TweenSystem::Builder AirCraftSizeAnimation::ScaleZ() {
    return takeoff::scaleZ(wing());
}

TweenSystem::Builder AirCraftSizeAnimation::ScaleY() {
    return takeoff::scaleY(wing());
}

TweenSystem::Builder AirCraftSizeAnimation::LeftWingPosition() {
    return takeoff::leftWingPosition(wing());
}

// Returns nothing, unlike LeftWingPosition(), because the completion callback is attached here.
void AirCraftSizeAnimation::RightWingPosition() {
    takeoff::rightWingPosition(wing()).onComplete([this] { GunPosition(); }, this);
}

// Empty, but still bound as an op and called when the right wing's tween completes, so removing it
// means changing both places.
void AirCraftSizeAnimation::GunPosition() {}

Routine AirCraftSizeAnimation::FadeAnimation() {
    return takeoff::fadeAnimation(wing());
}

void AirCraftSizeAnimation::InstantiatingTemplate() {
    Object& plane = takeoff::swapIn(*this, aircraftVehicleTemplate, takeOffSpawnPostion,
                                    propellerPlaneVehicle, driveCamObj, multiPurposeCameerRig, CamPosition);
    // The rig must carry a FollowTargetCamera; the jet's sequence asks its rig for an
    // AutoFollowCamera instead.
    multiPurposeCameerRig->require<kit::FollowTargetCamera>().target = &plane;
    takeoff::activateModeCheckPoints(engine());
    // The bike is hidden last, once the aircraft exists and the camera has its new target.
    object().setActive(false);
}
