/*
 * Turns trigger contacts of the vehicle into cash, sounds and messages, choosing the branch by the
 * tag of the object touched. A stunt pays through level::addCash, shows a message and closes a
 * gate, isCheckpointCollected, which endCooldown opens again some time after a trigger is left.
 * Coins bypass that gate. In tutorial mode a paid stunt is also passed on to TutorialMode, which
 * keeps its own count.
 */
#include "game/level/StuntsCount.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Contact.h"
#include "engine/platform/ProgressStore.h"
#include "game/level/LevelSupport.h"
#include "game/level/TutorialMode.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"

using namespace sky;

SKY_DESCRIBE(StuntsCount) {
    c.field("soundMasterAudioSource", &StuntsCount::soundMasterAudioSource)
        .field("stuntCrossedMeassage", &StuntsCount::stuntCrossedMeassage)
        .field("rewardOnStuntComplete", &StuntsCount::rewardOnStuntComplete)
        .field("scoreCountText", &StuntsCount::scoreCountText)
        .field("isCheckpointCollected", &StuntsCount::isCheckpointCollected)
        .field("ohYeahClip", &StuntsCount::ohYeahClip)
        .field("coinPick", &StuntsCount::coinPick)
        .field("descriptionStunts", &StuntsCount::descriptionStunts);
}

namespace {
constexpr int kCoinValue = 2;
constexpr double kStuntCooldown = 3.5;
}  // namespace

// The flag is also a described field, so it is cleared here to let the first stunt pay whatever
// value it held before.
void StuntsCount::onEnable() {
    isCheckpointCollected = false;
}

void StuntsCount::playClip(const AudioClipRef& clip) {
    AudioSource& source = soundMasterAudioSource->require<AudioSource>();
    source.clip = clip;
    source.play();
}

void StuntsCount::showCash(int cash) {
    level::labelAmong(*scoreCountText).text = level::cashLabel(cash);
}

void StuntsCount::onTriggerEnter(const Contact& contact) {
    Object& other = *contact.other;
    if (other.tag() == tags::Stunt && !isCheckpointCollected) {
        log::info("Stunt");
        // With an empty list the label keeps its old text and the panel still opens. The drawn
        // number is used directly as an index, so the upper bound given to range must be
        // exclusive.
        if (!descriptionStunts.empty())
            level::labelAmong(*stuntCrossedMeassage).text =
                descriptionStunts[size_t(engine().random().range(0, int(descriptionStunts.size())))];
        stuntCrossedMeassage->setActive(true);
        int cash = level::addCash(engine(), rewardOnStuntComplete);
        playClip(ohYeahClip);
        if (engine().prefs().read(keys::SelectedMode) == modes::Tutorial) {
            log::info("Tutorial stunt counted");
            if (Object* marker = other.child(0)) marker->setActive(false);
            // Inside the cooldown gate, so the tutorial counts a ramp once per payment and not
            // once per contact.
            engine().requireWithTag(tags::tutorialMode).require<TutorialMode>().incrementGroundStunts();
        }
        showCash(cash);
        isCheckpointCollected = true;
    }
    if (other.tag() == tags::coin) {
        other.setActive(false);
        // The effect is the second child of the coin's parent, not a child of the coin, so hiding
        // the coin does not hide it. The check comes before addCash: a coin without an effect
        // throws and pays nothing.
        Object* holder = other.parent();
        Object* effect = holder ? holder->child(1) : nullptr;
        if (!effect) throw SceneError("coin '" + other.path() + "' has no pickup effect beside it");
        effect->setActive(true);
        engine().render().particles.emit(ParticleEffect::Sparkle,
                                         std::as_const(other).transform().position());
        showCash(level::addCash(engine(), kCoinValue));
        playClip(coinPick);
    }
}

void StuntsCount::onTriggerExit(const Contact&) {
    // Every exit starts its own cooldown end; none is cancelled.
    startRoutine(endCooldown());
}

// Hides the message and reopens the stunt gate together. Exits at 0 s and 2 s end their waits at
// 3.5 s and 5.5 s, so the gate already opens at 3.5 s.
Routine StuntsCount::endCooldown() {
    co_await waitSeconds(kStuntCooldown);
    stuntCrossedMeassage->setActive(false);
    isCheckpointCollected = false;
}
