#include "game/level/DeductionCount.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Contact.h"
#include "engine/platform/ProgressStore.h"
#include "game/level/GameManager.h"
#include "game/level/LevelSupport.h"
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

void DeductionCount::onCollisionEnter(const Contact& contact) {
    if (iscollision || engine().prefs().read(keys::SelectedMode) == modes::Tutorial) return;
    const std::string& tag = contact.other->tag();
    if (tag == tags::TrafficCar || tag == tags::Untagged) {
        int cash = engine().prefs().read(keys::TotalEarning);
        if (cash < amount) {
            engine().platform().vibrate();
            engine().prefs().write(keys::TotalEarning, 0);
            level::labelAmong(*earningImage).text = level::cashLabel(0);
            engine().requireWithTag(tags::gameManager).require<GameManager>().levelFailed();
            iscollision = true;
        } else {
            level::firstChildLabel(*deductionImage).text = std::to_string(amount) + "$";
            int left = level::addCash(engine(), -(long long)amount);
            level::labelAmong(*earningImage).text = level::cashLabel(left);
            deductionImage->setActive(true);
            iscollision = true;
            engine().platform().vibrate();
        }
    }
    startRoutine(cooldown());
}

Routine DeductionCount::cooldown() {
    co_await waitSeconds(1);
    deductionImage->setActive(false);
    co_await waitSeconds(1);
    iscollision = false;
}

void DeductionCount::onTriggerEnter(const Contact& contact) {
    if (contact.other->tag() != tags::water || Isfailed) return;
    object().require<CarSizeAnimation>().bikeCam = nullptr;
    engine().requireWithTag(tags::control).setActive(false);
    engine().requireWithTag(tags::gameManager).require<GameManager>().levelFailed();
    engine().clock().setTimeScale(0.5f);
    Isfailed = true;
}
