/*
 * Reads the level's best time once, at start, and writes it to the Text on the same object, or an
 * empty string when there is none.
 */
#include "game/frontend/BestTimeLabel.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "game/level/BestTimes.h"

using namespace sky;

SKY_DESCRIBE(BestTimeLabel) {
    c.field("levelNumber", &BestTimeLabel::levelNumber);
}

void BestTimeLabel::onStart() {
    auto best = besttimes::read(engine(), levelNumber);
    object().require<Text>().text = best ? "Best " + besttimes::format(*best) : std::string();
}
