#include "game/takeoff/StretchSteps.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/effects/ImageFade.h"
#include "game/shell/SceneNames.h"
#include "game/takeoff/TakeOffSupport.h"

using namespace sky;

namespace takeoff {

TweenSystem::Builder stretch(Object& root, const Vec3& to, float delay) {
    return root.engine().tweens().scale(root, to, 0.5f).ease(Ease::ElasticOut).delay(delay);
}

TweenSystem::Builder scaleAtOnce(Object& root, const Vec3& to) {
    return root.engine().tweens().scale(root, to, -0.5f);
}

namespace {

// A wing shown, its metal clang played after `soundDelay`, and its slide into place in
// 0.2 s after `delay`.
TweenSystem::Builder fitWing(const FixedWing& w, Object& wing, const Vec3& to, float soundDelay,
                             float delay) {
    AudioSource& sound = *w.soundMaster;
    wing.setActive(true);
    sound.clip = w.metalHitSound;
    sound.playDelayed(soundDelay);
    return w.owner.engine().tweens().moveLocal(wing, to, 0.2f).delay(delay);
}

}  // namespace

SequenceSteps fixedWingSteps(const FixedWing& w) {
    Component& c = w.owner;
    return {
        {.run =
             [w, &c] {
                 c.engine().render().fogStart = 0;
                 c.engine().render().fogEnd = 3500;
                 c.engine().requireWithTag(tags::MainCamera).require<Camera>().farClip = 3000;
                 if (w.releasedAtStart) c.object().require<RigidBody>().isKinematic = false;
                 w.driveCanvasConttrols->setActive(false);
                 lift(c.object(), 1.5f);
                 if (w.startLog) log::info("CarSiz Animation Start");
             },
         .tween =
             [w, &c] {
                 return stretch(c.object(), {w.scale.x, 1, 1});
             }},
        // ScaleZ
        {.run =
             [&c] {
                 log::info("SACALE Z");
                 lift(c.object(), 0.5f);
             },
         .tween =
             [w, &c] {
                 return scaleAtOnce(c.object(), {w.scale.x, 1, w.scale.x});
             }},
        // ScaleY
        {.run =
             [&c] {
                 log::info("SACALE Y");
                 lift(c.object(), 0.25f);
             },
         .tween = [w, &c] { return stretch(c.object(), w.scale); }},
        // LeftWingPosition
        {.tween = [w] { return fitWing(w, *w.leftWing, w.leftWingPosition, 0.5f, 0.5f); }},
        // RightWingPosition: its slide ends the tweens (GunPosition, which does nothing), and
        // the bike, frozen by the zone, is moved by physics again.
        {.run =
             [w, &c] {
                 fitWing(w, *w.rightWing, w.rightWingPosition, 0.7f, 0.9f).onComplete([] {}, &c);
                 c.object().require<RigidBody>().isKinematic = false;
             }},
        // FadeAnimation, on a host: it goes on after the swap hides the bike.
        {.wait = 6.4, .host = w.host},
        {.run =
             [w] {
                 w.Blackscreen->setActive(true);
                 log::info("FadeAnimation CarSizeAnimation  ----- FadeIn");
                 w.Blackscreen->require<ImageFade>().FadeImageIN();
                 w.showPanel();
                 w.swap();
                 log::info("FadeAnimation CarSizeAnimation   ----- FadeOut");
                 w.Blackscreen->require<ImageFade>().FadeImageOut();
             },
         .wait = 0.8},
        {.run =
             [w] {
                 w.driveCanvas->setActive(false);
                 w.Blackscreen->setActive(false);
             }},
    };
}

Object& swapIn(Component& owner, const TemplateRef& templ, const Ref<Object>& spawn, Ref<Object>& made,
               const Ref<Object>& driveCamObj, const Ref<Object>& rig, const Ref<Object>& camPosition) {
    Object& aircraft = spawnAt(owner.engine(), templ, *spawn);
    made = &aircraft;
    driveCamObj->setActive(false);
    moveToPose(*rig, *camPosition);
    rig->setActive(true);
    return aircraft;
}

}  // namespace takeoff
