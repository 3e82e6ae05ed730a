#pragma once
// The steps the three transformations share, for their tables (SequenceRunner): the body's
// stretch, the fixed-wing members' steps, and the common part of the swap.
#include <functional>

#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "game/takeoff/SequenceRunner.h"

namespace takeoff {

// A stretch of the vehicle root: a scale tween to `to` with the elastic ease-out.
sky::TweenSystem::Builder stretch(sky::Object& root, const sky::Vec3& to, float delay = 0);
// The middle scale step, which jumps: its duration is negative, so it ends at once and the
// next step follows a frame later.
sky::TweenSystem::Builder scaleAtOnce(sky::Object& root, const sky::Vec3& to);

// What the jet and the propeller aircraft are made of; the references are the holder's
// fields, read when a step runs. Their steps are one, but for the marked differences.
struct FixedWing {
    sky::Component& owner;
    const char* host;  // the name of the fade's host
    const sky::Vec3& scale;
    const sky::Ref<sky::AudioSource>& soundMaster;
    const sky::AudioClipRef& metalHitSound;
    const sky::Ref<sky::Object>& leftWing;
    const sky::Ref<sky::Object>& rightWing;
    const sky::Vec3& leftWingPosition;
    const sky::Vec3& rightWingPosition;
    const sky::Ref<sky::Object>& driveCanvas;
    const sky::Ref<sky::Object>& driveCanvasConttrols;
    const sky::Ref<sky::Object>& Blackscreen;
    bool releasedAtStart;  // the propeller: moved by physics through its stretch
    bool startLog;         // the jet: "CarSiz Animation Start"
    std::function<void()> showPanel;
    std::function<void()> swap;          // the holder's InstantiatingTemplate
    std::function<sky::Routine()> fade;  // the holder's FadeAnimation
};
// The description of a fixed-wing holder from the fields and operations the two share by
// name; the caller sets what differs.
template <class Holder>
FixedWing fixedWing(Holder& h, const char* host, const sky::Vec3& scale) {
    return {.owner = h,
            .host = host,
            .scale = scale,
            .soundMaster = h.soundMaster,
            .metalHitSound = h.metalHitSound,
            .leftWing = h.leftWing,
            .rightWing = h.rightWing,
            .leftWingPosition = h.leftWingPosition,
            .rightWingPosition = h.rightWingPosition,
            .driveCanvas = h.driveCanvas,
            .driveCanvasConttrols = h.driveCanvasConttrols,
            .Blackscreen = h.Blackscreen,
            .releasedAtStart = false,
            .startLog = false,
            .showPanel = {},
            .swap = [&h] { h.InstantiatingTemplate(); },
            .fade = [&h] { return h.FadeAnimation(); }};
}

// The bodies of the fixed-wing holders' steps.
// The start: fog, far clip, a lift of 1.5 and the first stretch.
SequenceStep fixedWingStart(const FixedWing& w);
sky::TweenSystem::Builder scaleZ(const FixedWing& w);
sky::TweenSystem::Builder scaleY(const FixedWing& w);
sky::TweenSystem::Builder leftWingPosition(const FixedWing& w);
// The right wing's slide, returned for the holder to end; the bike is released to physics
// and the fade starts on its host, where it goes on after the swap hides the bike.
sky::TweenSystem::Builder rightWingPosition(const FixedWing& w);
sky::Routine fadeAnimation(const FixedWing& w);

// A fixed-wing holder's table: its start, then its steps, each after the tween before it.
template <class Holder>
SequenceSteps fixedWingSteps(Holder& h, const FixedWing& w) {
    return {fixedWingStart(w),
            {.tween = [&h] { return h.ScaleZ(); }},
            {.tween = [&h] { return h.ScaleY(); }},
            {.tween = [&h] { return h.LeftWingPosition(); }},
            {.run = [&h] { h.RightWingPosition(); }}};
}

// The common part of the swap: the aircraft made at `spawn` and kept in `made`, the ground
// camera hidden and the flight camera rig shown at its start pose. The caller points the
// rig at the aircraft.
sky::Object& swapIn(sky::Component& owner, const sky::TemplateRef& templ, const sky::Ref<sky::Object>& spawn,
                    sky::Ref<sky::Object>& made, const sky::Ref<sky::Object>& driveCamObj,
                    const sky::Ref<sky::Object>& rig, const sky::Ref<sky::Object>& camPosition);

}  // namespace takeoff
