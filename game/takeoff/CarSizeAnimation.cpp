#include "game/takeoff/CarSizeAnimation.h"

#include "engine/Engine.h"
#include "engine/anim/PathAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/ProgressStore.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/ImageFade.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "game/takeoff/SequenceHost.h"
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
    engine().render().fogStart = 0;
    engine().render().fogEnd = 3500;
    engine().requireWithTag(tags::MainCamera).require<Camera>().farClip = 3000;
    driveCanvasConttrols->setActive(false);
    takeoff::lift(object(), 1.5f);
    const Vec3& s = carPosition;
    engine()
        .tweens()
        .scale(object(), {s.x, 1, 1}, 0.5f)
        .ease(Ease::ElasticOut)
        .onComplete([this] { ScaleZ(); }, this);
    log::info("CarSiz Animation Start");
}

void CarSizeAnimation::ScaleZ() {
    log::info("SACALE Z");
    takeoff::lift(object(), 0.5f);
    const Vec3& s = carPosition;
    // A negative duration: the scale jumps, and the next step follows a frame later.
    engine().tweens().scale(object(), {s.x, 1, s.x}, -0.5f).onComplete([this] { ScaleY(); }, this);
}

void CarSizeAnimation::ScaleY() {
    log::info("SACALE Y");
    takeoff::lift(object(), 0.25f);
    engine()
        .tweens()
        .scale(object(), carPosition, 0.5f)
        .ease(Ease::ElasticOut)
        .onComplete([this] { LeftWingPosition(); }, this);
}

void CarSizeAnimation::LeftWingPosition() {
    takeoff::fitWing(*this, *soundMaster, metalHitSound, *leftWing, leftWingPosition, 0.5f, 0.5f,
                     [this] { RightWingPosition(); });
}

void CarSizeAnimation::RightWingPosition() {
    takeoff::fitWing(*this, *soundMaster, metalHitSound, *rightWing, rightWingPosition, 0.7f, 0.9f,
                     [this] { GunPosition(); });
    object().require<RigidBody>().isKinematic = false;
    takeoff::SequenceHost::run(engine(), "CarSizeAnimation.FadeAnimation", FadeAnimation());
}

void CarSizeAnimation::GunPosition() {}

Routine CarSizeAnimation::FadeAnimation() {
    // Runs on a host of its own: it goes on after InstantiatingTemplate hides the bike.
    Handle<Component> self(this);
    co_await waitSeconds(6.4);
    if (!self.get()) co_return;
    Blackscreen->setActive(true);
    log::info("FadeAnimation CarSizeAnimation  ----- FadeIn");
    Blackscreen->require<ImageFade>().FadeImageIN();
    JetWingPlaneControllerUI->setActive(true);
    if (engine().prefs().read(keys::Tutorial) == 0)
        JetWingPlaneControllerUI->require<PathAnimation>().setEnabled(true);
    InstantiatingTemplate();
    log::info("FadeAnimation CarSizeAnimation   ----- FadeOut");
    Blackscreen->require<ImageFade>().FadeImageOut();
    co_await waitSeconds(0.8);
    if (!self.get()) co_return;
    driveCanvas->setActive(false);
    Blackscreen->setActive(false);
}

void CarSizeAnimation::InstantiatingTemplate() {
    Object& jet = takeoff::spawnAt(engine(), jetWingPlaneVehicleTemplate, *takeOffSpawnPostion);
    planeVeicle = &jet;
    driveCamObj->setActive(false);
    takeoff::moveToPose(*multiPurposeCameerRig, *CamPosition);
    multiPurposeCameerRig->setActive(true);
    auto& follow = multiPurposeCameerRig->require<kit::AutoFollowCamera>();
    follow.SetTarget(&jet);
    follow.setEnabled(true);
    takeoff::activateModeCheckPoints(engine());
    object().setActive(false);
}
