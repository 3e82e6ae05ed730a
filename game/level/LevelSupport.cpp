/*
 * Gives the level components label lookup, cash bookkeeping and typed text. The label lookups
 * throw a SceneError on a badly built panel instead of returning null, so callers can write to the
 * result at once. Cash lives in the preference store: addCash changes it, while cashLabel only
 * formats the number it is given.
 */
#include "game/level/LevelSupport.h"

using namespace sky;

namespace level {

Text& firstChildLabel(Object& panel) {
    Object* first = panel.child(0);
    if (!first) throw SceneError("'" + panel.path() + "' has no child to carry its text label");
    return first->require<Text>();
}

Text& labelAmong(Object& panel) {
    if (Text* t = panel.getInChildren<Text>(true)) return *t;
    throw SceneError("no text label on or below '" + panel.path() + "'");
}

}  // namespace level

#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"

namespace level {

int addCash(sky::Engine& engine, long long delta) {
    long long now = engine.prefs().read(keys::TotalEarning);
    // The sum is taken in 64 bits before the clamp: 2147483647 plus 2 stays 2147483647, and 10
    // minus 50 gives 0.
    int next = int(std::clamp(now + delta, 0LL, (long long)INT32_MAX));
    engine.prefs().write(keys::TotalEarning, next);
    return next;
}

std::string cashLabel(int cash) {
    return "$ " + std::to_string(cash);
}

}  // namespace level

#include "engine/ui/Button.h"
#include "game/effects/bubbleEffect.h"

namespace level {

void typeLetter(char letter, sky::Text& label, int32_t& typed, int32_t total, sky::Button& ok) {
    label.text += letter;
    ++typed;
    // Tested by equality, so the unlock happens on one letter only: with a total of 5, on the
    // fourth.
    if (typed == total - 1) {
        ok.interactable = true;
        ok.object().require<bubbleEffect>().setEnabled(true);
    }
}

}  // namespace level
