#pragma once
// Small helpers the level components share: the text label of a panel and bounds-checked
// scene arrays.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneError.h"
#include "engine/ui/Text.h"

namespace level {

// The text label on the first child of a panel ("its first child carries a text label").
sky::Text& firstChildLabel(sky::Object& panel);
// The first text label on the panel or anywhere below it, hidden children included.
sky::Text& labelAmong(sky::Object& panel);

// Element `index` of a scene-set array; a scene that lists too few entries is a scene error.
template <class T>
T& sceneEntry(std::vector<T>& list, long index, const char* what) {
    if (index < 0 || size_t(index) >= list.size())
        throw sky::SceneError(std::string(what) + " has no entry " + std::to_string(index) + " (it lists " +
                              std::to_string(list.size()) + ")");
    return list[size_t(index)];
}

}  // namespace level

namespace sky {
class Engine;
}
namespace level {
// Adds `delta` to "TotalEarning" in one read-add-write, kept within 0 and the 32-bit top so
// a huge stored value cannot wrap round to a debt. Returns the new cash.
int addCash(sky::Engine& engine, long long delta);
// "$ " followed by the cash, as every in-level cash display reads.
std::string cashLabel(int cash);
}  // namespace level

namespace sky {
class Button;
}
namespace level {
// One letter of a typed mission: added to the label and counted in `typed`; once all but
// the last of `total` letters are shown, the OK button works and starts to pulse.
void typeLetter(char letter, sky::Text& label, int32_t& typed, int32_t total, sky::Button& ok);
}  // namespace level
