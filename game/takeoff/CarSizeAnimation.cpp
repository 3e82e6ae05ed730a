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
        .op("InstantiatingTemplate", &CarSizeAnimation::InstantiatingTemplate);
}

void CarSizeAnimation::onStart() {
    takeoff::FixedWing jet = takeoff::fixedWing(*this, "CarSizeAnimation.FadeAnimation", carPosition);
    jet.startLog = true;
    jet.showPanel = [this] {
        JetWingPlaneControllerUI->setActive(true);
        // The hint plays until the tutorial is done.
        if (engine().prefs().read(keys::Tutorial) == 0)
            JetWingPlaneControllerUI->require<PathAnimation>().setEnabled(true);
    };
    takeoff::SequenceRunner::play(*this, takeoff::fixedWingSteps(jet));
}

void CarSizeAnimation::InstantiatingTemplate() {
    Object& jet = takeoff::swapIn(*this, jetWingPlaneVehicleTemplate, takeOffSpawnPostion, planeVeicle,
                                  driveCamObj, multiPurposeCameerRig, CamPosition);
    auto& follow = multiPurposeCameerRig->require<kit::AutoFollowCamera>();
    follow.SetTarget(&jet);
    follow.setEnabled(true);
    takeoff::activateModeCheckPoints(engine());
    object().setActive(false);
}
