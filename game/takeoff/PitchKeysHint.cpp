/*
 * Shows a line of pitch keys at the first flight and stores that it did. The start decides whether
 * there is anything to show, the per-frame update waits for an active flight panel and then builds
 * the text, and a routine hides it. done_ ends the polling.
 */
#include "game/takeoff/PitchKeysHint.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Text.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "kit/input/VehicleControls.h"

using namespace sky;

SKY_DESCRIBE(PitchKeysHint) {
    c.field("hint", &PitchKeysHint::hint)
        .field("panels", &PitchKeysHint::panels)
        .field("showSeconds", &PitchKeysHint::showSeconds);
}

void PitchKeysHint::onStart() {
    if (hint.get()) hint->setActive(false);
    // A phone has no keys to explain; shown once is enough.
    done_ = engine().platform().isPhone() || engine().prefs().read(keys::PitchKeysShown) == 1;
}

void PitchKeysHint::onUpdate() {
    if (done_) return;
    bool flying = false, heli = false;
    for (auto& p : panels)
        if (p.get() && p->activeInHierarchy()) {
            flying = true;
            // One active helicopter panel selects the helicopter's bindings, whatever the order of
            // the panels.
            heli = heli || p->tag() == tags::heliControl;
        }
    if (!flying) return;
    // Set before the hint is checked, so a missing hint ends the polling too, but stores nothing.
    done_ = true;
    if (!hint.get()) return;
    auto* label = hint->getInChildren<Text>(true);
    if (label) {
        // The keys as bound now ("Up / W" by default); inverted, they do the other thing.
        const kit::Bindings& b = kit::bindings(engine());
        bool inverted = kit::pitchInverted(engine());
        auto down = heli ? kit::Action::HeliNoseDown : kit::Action::AircraftNoseDown;
        auto up = heli ? kit::Action::HeliNoseUp : kit::Action::AircraftNoseUp;
        label->text = kit::keysLabel(b[size_t(down)], " / ") + ": " + (inverted ? "nose up" : "nose down") +
                      "     " + kit::keysLabel(b[size_t(up)], " / ") + ": " +
                      (inverted ? "nose down" : "nose up");
    }
    hint->setActive(true);
    engine().prefs().write(keys::PitchKeysShown, 1);
    log::info("Pitch keys shown: " + (label ? label->text : std::string()));
    startRoutine(hideLater());
}

Routine PitchKeysHint::hideLater() {
    // std::clamp would let a NaN through, so a non-finite setting becomes 6 s; a finite one is
    // held to 0.5 to 60 s, so 0 gives 0.5.
    co_await waitSeconds(std::isfinite(showSeconds) ? std::clamp(double(showSeconds), 0.5, 60.0) : 6.0);
    if (hint.get()) hint->setActive(false);
}
