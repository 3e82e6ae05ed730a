// Driver commands for level journeys: the time scale and master volume that the level's
// dialogs set, as expectations.
//   expect-timescale V   the global time scale is V (to 1e-4)
//   expect-volume V      the master volume is V (to 1e-4)
//   expect-pref-range KEY LO HI   the stored value lies in LO..HI (a random reward)
#include <cmath>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/audio/Audio.h"
#include "engine/platform/ProgressStore.h"

namespace sky::app {
namespace {

double number(Driver& d, const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    d.fail("'" + s + "' is not a number");
}

void expectNear(Driver& d, const char* what, double have, const std::string& want) {
    if (std::fabs(have - number(d, want)) > 1e-4)
        d.expectationFailed(std::string(what) + " is " + std::to_string(have) + ", expected " + want);
}

void expectTimescale(Driver& d, const DriverArgs& a) {
    expectNear(d, "the time scale", d.engine().clock().timeScale(), a[0]);
}

void expectVolume(Driver& d, const DriverArgs& a) {
    expectNear(d, "the master volume", d.engine().audio().masterVolume(), a[0]);
}

void expectPrefRange(Driver& d, const DriverArgs& a) {
    double have = d.engine().prefs().read(a[0]);
    if (have < number(d, a[1]) || have > number(d, a[2]))
        d.expectationFailed(a[0] + " is " + std::to_string(int(have)) + ", expected " + a[1] + " to " + a[2]);
}

}  // namespace

void registerLevelCommands() {
    registerDriverCommands({
        {"expect-timescale", 1, 1, "expect-timescale V", "expects the global time scale (to 1e-4)",
         Clock::None, expectTimescale},
        {"expect-volume", 1, 1, "expect-volume V", "expects the master volume (to 1e-4)", Clock::None,
         expectVolume},
        {"expect-pref-range", 3, 3, "expect-pref-range KEY LO HI", "expects a stored value within LO..HI",
         Clock::None, expectPrefRange},
    });
}

}  // namespace sky::app
