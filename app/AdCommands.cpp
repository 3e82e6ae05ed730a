// Driver commands for the ad sandbox and the remote switches:
//   adfill NETWORK KIND on|off    which network has an ad of which kind to give
//   adresult NETWORK finish|skip|fail    how that network's next video ends
//   adclose                       closes the ad shown last
//   remote NAME true|false        a remote switch, as if the service had sent it
#include <string>

#include "app/Driver.h"
#include "engine/platform/RemoteSettings.h"
#include "kit/ads/AdSandbox.h"

namespace sky::app {
namespace {

kit::AdSandbox& sandbox(Driver& d) {
    // The ads object survives loads, so it is among the kept objects once the game runs.
    auto* s = d.engine().findComponent<kit::AdSandbox>(false);
    if (!s) d.fail("no AdSandbox in the game (the ads object is not loaded)");
    return *s;
}

kit::AdNetwork network(Driver& d, const std::string& name) {
    auto n = kit::parseNetwork(name);
    if (!n) d.fail("unknown ad network '" + name + "' (AdMob, AppLovin, ironSource, VideoAds)");
    return *n;
}

bool onOff(Driver& d, const std::string& s, const char* usage) {
    if (s == "on") return true;
    if (s == "off") return false;
    d.fail(std::string("usage: ") + usage);
}

void adfill(Driver& d, const DriverArgs& a) {
    kit::AdNetwork n = network(d, a[0]);
    auto kind = kit::parseKind(a[1]);
    bool on = onOff(d, a[2], "adfill NETWORK KIND on|off");
    if (!kind || !kit::networkServes(n, *kind)) d.fail(a[0] + " has no ad kind '" + a[1] + "'");
    sandbox(d).setFill(n, *kind, on);
}

void adresult(Driver& d, const DriverArgs& a) {
    kit::AdNetwork n = network(d, a[0]);
    kit::AdOutcome o;
    if (a[1] == "finish")
        o = kit::AdOutcome::Finished;
    else if (a[1] == "skip")
        o = kit::AdOutcome::Skipped;
    else if (a[1] == "fail")
        o = kit::AdOutcome::Failed;
    else
        d.fail("usage: adresult NETWORK finish|skip|fail");
    sandbox(d).setNextVideoEnd(n, o);
}

void adclose(Driver& d, const DriverArgs&) {
    if (!sandbox(d).closeTop()) d.print("adclose: no ad on screen");
}

void remote(Driver& d, const DriverArgs& a) {
    if (a[1] != "true" && a[1] != "false") d.fail("usage: remote NAME true|false");
    d.engine().remote().setOverride(a[0], a[1] == "true");
}

}  // namespace

void registerAdCommands() {
    registerDriverCommands({
        {"adfill", 3, 3, "adfill NETWORK KIND on|off", "whether that network has an ad of that kind to give",
         Clock::None, adfill},
        {"adresult", 2, 2, "adresult NETWORK finish|skip|fail", "how that network's next video ends",
         Clock::None, adresult},
        {"adclose", 0, 0, "adclose", "closes the ad shown last", Clock::None, adclose},
        {"remote", 2, 2, "remote NAME true|false", "a remote switch, as if the service had sent it",
         Clock::None, remote},
    });
}

}  // namespace sky::app
