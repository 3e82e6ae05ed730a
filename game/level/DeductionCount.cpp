/*
 * Turns contacts of the player's vehicle into money lost or a failed level. A collision with
 * traffic or an untagged object takes amount from the stored earnings, or empties them and fails
 * the level through GameManager when they are too small. Both outcomes give the same crash
 * feedback, and iscollision blocks further charges until the cooldown routine clears it. Touching
 * a water trigger fails the level whatever the cash, with Isfailed keeping that to one time.
 */
#include "game/level/DeductionCount.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Contact.h"
#include "engine/platform/ProgressStore.h"
#include "engine/render/Camera.h"
#include "engine/scene_io/SceneLibrary.h"
#include "game/level/GameManager.h"
#include "game/level/LevelSupport.h"
#include "game/level/StuntsCount.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "game/takeoff/CarSizeAnimation.h"

using namespace sky;

SKY_DESCRIBE(DeductionCount) {
    c.field("earningImage", &DeductionCount::earningImage)
        .field("deductionImage", &DeductionCount::deductionImage)
        .field("amount", &DeductionCount::amount)
        .field("Isfailed", &DeductionCount::Isfailed)
        .field("iscollision", &DeductionCount::iscollision);
}

// A charged crash, into traffic or a building, is felt as well as read off the popup: the
// metal clank on the level's sound source (which the bike's stunt counter already plays
// through), sparks and smoke where it hit, and a short jolt of the camera.
void DeductionCount::crashFeedback(const Contact& contact) {
    Particles& fx = engine().render().particles;
    Vec3 at = contact.point;
    // A contact point of exactly zero is taken as no point given, so the effects appear 0.6 above
    // the vehicle's own position instead of at the world origin.
    if (at == Vec3{}) at = std::as_const(object()).transform().position() + Vec3{0, 0.6f, 0};
    fx.emit(ParticleEffect::Sparks, at);
    fx.emit(ParticleEffect::Smoke, at, {0, 0.5f, 0}, 0.6f);
    if (Camera* cam = Camera::current(engine().scene())) cam->shake(1.6f, 0.4f);
    auto* stunts = object().get<StuntsCount>();
    Object* master = stunts ? stunts->soundMasterAudioSource.get() : nullptr;
    auto* source = master ? master->get<AudioSource>() : nullptr;
    // The sound needs StuntsCount, its sound object and an AudioSource on that; if one is absent
    // the crash stays silent, but particles and shake have already been issued.
    if (!source) return;
    source->clip = engine().library().clip("metalHit");
    source->play();
}

void DeductionCount::onCollisionEnter(const Contact& contact) {
    // A hit during the cooldown, or in the tutorial, returns before the routine at the end, so it
    // neither costs cash nor starts another wait.
    if (iscollision || engine().prefs().read(keys::SelectedMode) == modes::Tutorial) return;
    const std::string& tag = contact.other->tag();
    if (tag == tags::TrafficCar || tag == tags::Untagged) {
        int cash = engine().prefs().read(keys::TotalEarning);
        // Cash equal to amount still pays: with 200 left and an amount of 200 the ride goes on,
        // with 199 the level fails.
        if (cash < amount) {
            engine().platform().vibrate();
            engine().prefs().write(keys::TotalEarning, 0);
            level::labelAmong(*earningImage).text = level::cashLabel(0);
            crashFeedback(contact);
            engine().requireWithTag(tags::gameManager).require<GameManager>().levelFailed();
            iscollision = true;
        } else {
            level::firstChildLabel(*deductionImage).text = std::to_string(amount) + "$";
            // Widening to long long before the minus sign keeps the negation itself from
            // overflowing.
            int left = level::addCash(engine(), -(long long)amount);
            level::labelAmong(*earningImage).text = level::cashLabel(left);
            deductionImage->setActive(true);
            iscollision = true;
            engine().platform().vibrate();
            crashFeedback(contact);
        }
    }
    startRoutine(cooldown());
}

Routine DeductionCount::cooldown() {
    // The popup hides after the first second, and charging opens again only after the second one.
    co_await waitSeconds(1);
    deductionImage->setActive(false);
    co_await waitSeconds(1);
    iscollision = false;
}

void DeductionCount::onTriggerEnter(const Contact& contact) {
    if (contact.other->tag() != tags::water || Isfailed) return;
    object().require<CarSizeAnimation>().bikeCam = nullptr;
    // Before OK the driving controls are not up yet: nothing to hide then.
    if (Object* controls = engine().findWithTag(tags::control)) controls->setActive(false);
    engine().requireWithTag(tags::gameManager).require<GameManager>().levelFailed();
    // This must follow levelFailed, which sets the time scale to 0: set earlier, the half speed
    // would be overwritten and the scene would stand still behind the panel.
    engine().clock().setTimeScale(0.5f);
    Isfailed = true;
}
