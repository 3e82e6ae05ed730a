/*
 * Supplies the jet's share of the fixed-wing take-off and leaves the steps themselves to shared
 * code. onStart() passes the table built from wing() to the runner, and the single ops build on
 * the same wing() description, so an op called alone works with the same values as the full
 * sequence. InstantiatingTemplate() makes the hand-over from the bike to the jet and its camera.
 */
#include "game/takeoff/CarSizeAnimation.h"

#include "engine/Engine.h"
#include "engine/anim/PathAnimation.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"
#include "game/takeoff/SequenceRunner.h"
#include "game/takeoff/StretchSteps.h"
#include "game/takeoff/TakeOffSupport.h"
#include "kit/cameras/AutoFollowCamera.h"

using namespace sky;

SKY_DESCRIBE(CarSizeAnimation) {
    c.field("soundMaster", &CarSizeAnimation::soundMaster)
        .field("metalHitSound", &CarSizeAnimation::metalHitSound)
        .field("jetWingPlaneVehicleTemplate", &CarSizeAnimation::jetWingPlaneVehicleTemplate)
        .field("takeOffSpawnPostion", &CarSizeAnimation::takeOffSpawnPostion)
        .field("JetWingPlaneControllerUI", &CarSizeAnimation::JetWingPlaneControllerUI)
        .field("driveCanvas", &CarSizeAnimation::driveCanvas)
        .field("driveCanvasConttrols", &CarSizeAnimation::driveCanvasConttrols)
        .required()
        .field("Blackscreen", &CarSizeAnimation::Blackscreen)
        .field("bikeCam", &CarSizeAnimation::bikeCam)
        .field("driveCamObj", &CarSizeAnimation::driveCamObj)
        .field("multiPurposeCameerRig", &CarSizeAnimation::multiPurposeCameerRig)
        .field("CamPosition", &CarSizeAnimation::CamPosition)
        .field("leftWing", &CarSizeAnimation::leftWing)
        .field("rightWing", &CarSizeAnimation::rightWing)
        .field("carPosition", &CarSizeAnimation::carPosition)
        .field("leftWingPosition", &CarSizeAnimation::leftWingPosition)
        .field("rightWingPosition", &CarSizeAnimation::rightWingPosition)
        .field("planeVeicle", &CarSizeAnimation::planeVeicle)
        .op("ScaleZ", &CarSizeAnimation::ScaleZ)
        .op("ScaleY", &CarSizeAnimation::ScaleY)
        .op("LeftWingPosition", &CarSizeAnimation::LeftWingPosition)
        .op("RightWingPosition", &CarSizeAnimation::RightWingPosition)
        .op("GunPosition", &CarSizeAnimation::GunPosition)
        .op("FadeAnimation", &CarSizeAnimation::FadeAnimation)
        .op("InstantiatingTemplate", &CarSizeAnimation::InstantiatingTemplate);
}

takeoff::FixedWing CarSizeAnimation::wing() {
    // Despite its name, carPosition is used as a scale: it fills the argument where
    // AirCraftSizeAnimation passes carScale, and its default is 1 on each axis.
    takeoff::FixedWing jet = takeoff::fixedWing(*this, "CarSizeAnimation.FadeAnimation", carPosition);
    jet.startLog = true;
    jet.showPanel = [this] {
        JetWingPlaneControllerUI->setActive(true);
        // The hint plays until the tutorial is done.
        if (engine().prefs().read(keys::Tutorial) == 0)
            JetWingPlaneControllerUI->require<PathAnimation>().setEnabled(true);
    };
    return jet;
}

void CarSizeAnimation::onStart() {
    takeoff::SequenceRunner::play(*this, takeoff::fixedWingSteps(*this, wing()));
}

TweenSystem::Builder CarSizeAnimation::ScaleZ() {
    return takeoff::scaleZ(wing());
}

TweenSystem::Builder CarSizeAnimation::ScaleY() {
    return takeoff::scaleY(wing());
}

TweenSystem::Builder CarSizeAnimation::LeftWingPosition() {
    return takeoff::leftWingPosition(wing());
}

// The callback is attached here, so the builder is not handed on and callers get nothing to wait
// for.
void CarSizeAnimation::RightWingPosition() {
    takeoff::rightWingPosition(wing()).onComplete([this] { GunPosition(); }, this);
}

// Does nothing at present, but the op table and the right wing's completion callback both refer to
// it.
void CarSizeAnimation::GunPosition() {}

Routine CarSizeAnimation::FadeAnimation() {
    return takeoff::fadeAnimation(wing());
}

// The order matters: swapIn() yields the jet that the camera needs as its target, and the bike is
// hidden only when the rest is in place.
void CarSizeAnimation::InstantiatingTemplate() {
    Object& jet = takeoff::swapIn(*this, jetWingPlaneVehicleTemplate, takeOffSpawnPostion, planeVeicle,
                                  driveCamObj, multiPurposeCameerRig, CamPosition);
    auto& follow = multiPurposeCameerRig->require<kit::AutoFollowCamera>();
    follow.SetTarget(&jet);
    // Enabled after the target is set, so the camera already has the jet when it starts to follow.
    follow.setEnabled(true);
    takeoff::activateModeCheckPoints(engine());
    object().setActive(false);
}
