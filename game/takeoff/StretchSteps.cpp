/*
 * Builds the scale, lift and wing steps that turn a bike into a fixed-wing aircraft, and the fade
 * around the swap. The step functions hand back tweens, so the caller's sequence can go on when
 * each one completes. The right wing's step also starts the fade on a separate host, where it runs
 * beside the slide. FixedWing refers to the holder's fields, so the holder must be alive whenever
 * a step runs.
 */
#include "game/takeoff/StretchSteps.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/effects/ImageFade.h"
#include "game/shell/SceneNames.h"
#include "game/takeoff/SequenceHost.h"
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

SequenceStep fixedWingStart(const FixedWing& w) {
    Component& c = w.owner;
    // The closures copy w because they run after this call has returned; the copy still refers to
    // the holder's own fields. Capturing c by reference binds the component itself, not the local
    // name.
    return {.run =
                [w, &c] {
                    c.engine().render().fogStart = 0;
                    c.engine().render().fogEnd = 3500;
                    c.engine().requireWithTag(tags::MainCamera).require<Camera>().farClip = 3000;
                    // Without this flag a body frozen by the zone stays kinematic until
                    // rightWingPosition releases it.
                    if (w.releasedAtStart) c.object().require<RigidBody>().isKinematic = false;
                    w.driveCanvasConttrols->setActive(false);
                    lift(c.object(), 1.5f);
                    if (w.startLog) log::info("CarSiz Animation Start");
                },
            .tween =
                [w, &c] {
                    return stretch(c.object(), {w.scale.x, 1, 1});
                }};
}

TweenSystem::Builder scaleZ(const FixedWing& w) {
    log::info("SACALE Z");
    lift(w.owner.object(), 0.5f);
    // z takes the x factor here and gets its own only in scaleY. With a scale of (3, 2, 4) the
    // body goes through (3, 1, 1), (3, 1, 3) and (3, 2, 4).
    return scaleAtOnce(w.owner.object(), {w.scale.x, 1, w.scale.x});
}

TweenSystem::Builder scaleY(const FixedWing& w) {
    log::info("SACALE Y");
    lift(w.owner.object(), 0.25f);
    return stretch(w.owner.object(), w.scale);
}

TweenSystem::Builder leftWingPosition(const FixedWing& w) {
    return fitWing(w, *w.leftWing, w.leftWingPosition, 0.5f, 0.5f);
}

TweenSystem::Builder rightWingPosition(const FixedWing& w) {
    Component& c = w.owner;
    // The slide starts after 0.9 s and ends at 1.1 s; the clang is due at 0.7 s, before the wing
    // moves.
    TweenSystem::Builder slide = fitWing(w, *w.rightWing, w.rightWingPosition, 0.7f, 0.9f);
    // The bike, frozen by the zone, is moved by physics again.
    c.object().require<RigidBody>().isKinematic = false;
    // Started now, not at the slide's end. With fadeAnimation as the fade, the black screen comes
    // after 6.4 s, long after the slide's 1.1 s.
    SequenceHost::run(c.engine(), w.host, w.fade());
    return slide;
}

Routine fadeAnimation(const FixedWing& w) {
    return SequenceRunner::routine(w.owner,
                                   {
                                       {.wait = 6.4},
                                       {.run =
                                            [w] {
                                                w.Blackscreen->setActive(true);
                                                log::info("FadeAnimation CarSizeAnimation  ----- FadeIn");
                                                w.Blackscreen->require<ImageFade>().FadeImageIN();
                                                w.showPanel();
                                                // The panel, the swap and both fade calls share one
                                                // step with no frame between them. The 0.8 s wait
                                                // then keeps the black screen active before the last
                                                // step hides it.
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
                                   });
}

Object& swapIn(Component& owner, const TemplateRef& templ, const Ref<Object>& spawn, Ref<Object>& made,
               const Ref<Object>& driveCamObj, const Ref<Object>& rig, const Ref<Object>& camPosition) {
    // Made first, because a template that cannot be built throws here and leaves the cameras and
    // `made` as they were.
    Object& aircraft = spawnAt(owner.engine(), templ, *spawn);
    made = &aircraft;
    driveCamObj->setActive(false);
    // Posed before it is shown, so the rig starts from camPosition and not from where it last
    // stood.
    moveToPose(*rig, *camPosition);
    rig->setActive(true);
    return aircraft;
}

}  // namespace takeoff
