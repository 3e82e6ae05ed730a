/*
 * Turns the player's passage through a ring into one report to the running mode, chosen by the
 * stored SelectedMode. The flag isCheckpointCollected links the two triggers: leaving sets it, and
 * entering clears it for another pass.
 */
#include "game/level/CheckPointCollect.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Contact.h"
#include "engine/platform/ProgressStore.h"
#include "game/level/CareerMode.h"
#include "game/level/FreeMode.h"
#include "game/level/TutorialMode.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"

using namespace sky;

SKY_DESCRIBE(CheckPointCollect) {
    c.field("isCheckpointCollected", &CheckPointCollect::isCheckpointCollected);
}

// The flag starts false, so entering changes something only after an earlier pass.
void CheckPointCollect::onTriggerEnter(const Contact& contact) {
    if (contact.other->tag() == tags::Player && isCheckpointCollected) isCheckpointCollected = false;
}

void CheckPointCollect::onTriggerExit(const Contact& contact) {
    if (contact.other->tag() != tags::Player || isCheckpointCollected) return;
    // A mode matching none of the three reports to nobody, yet the burst and flash still play and
    // the ring still counts as collected.
    int mode = engine().prefs().read(keys::SelectedMode);
    if (mode == modes::Career)
        engine().requireWithTag(tags::careerMode).require<CareerMode>().incrementTarget();
    else if (mode == modes::Tutorial)
        engine().requireWithTag(tags::tutorialMode).require<TutorialMode>().incrementCheckpoint();
    else if (mode == modes::Free)
        engine().requireWithTag(tags::freeMode).require<FreeMode>().incrementTarget();
    log::info("Checkpoint Collected");
    engine().render().particles.emit(ParticleEffect::RingBurst,
                                     std::as_const(object()).transform().position(), {0, 0, 0}, 1.5f);
    // The window's edges flash the ring's colour: a pass is felt without looking back.
    engine().render().flash.start({0.3f, 0.95f, 1.0f, 0.6f}, 0.5f, engine().clock().unscaledTime());
    // Until the player enters again, further exits stop at the test on top.
    isCheckpointCollected = true;
}
