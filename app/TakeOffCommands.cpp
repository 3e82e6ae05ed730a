// Driver commands for take-off journeys: the scene fog the transformations set.
//   fog                      prints "fog START END"
//   expect-fog START END     the linear fog runs from START to END (to 1e-3)
#include <cmath>
#include <string>

#include "app/Driver.h"
#include "engine/Engine.h"

namespace sky::app {
namespace {

std::string fogText(Driver& d) {
    const RenderState& r = d.engine().render();
    auto num = [](float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return "fog " + num(r.fogStart) + " " + num(r.fogEnd);
}

void fog(Driver& d, const DriverArgs&) {
    d.print(fogText(d));
}

void expectFog(Driver& d, const DriverArgs& a) {
    const RenderState& r = d.engine().render();
    if (std::fabs(r.fogStart - toNumber(d, a[0])) > 1e-3 || std::fabs(r.fogEnd - toNumber(d, a[1])) > 1e-3)
        d.expectationFailed(fogText(d) + ", expected fog " + a[0] + " " + a[1]);
}

}  // namespace

void registerTakeOffCommands() {
    registerDriverCommands({
        {"fog", 0, 0, "fog", "prints the scene's linear fog distances", Clock::None, fog},
        {"expect-fog", 2, 2, "expect-fog START END", "expects the scene's linear fog distances (to 1e-3)",
         Clock::None, expectFog},
    });
}

}  // namespace sky::app
