/*
 * Runs one ad from its appearance to its end. The per-frame hook counts a video's real time and
 * refreshes the countdown; running out of time and the close button both lead into end, which
 * removes the object and reports the outcome. Both check ended_ first, so the report goes out
 * once.
 */
#include "kit/ads/AdOverlay.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace sky::kit {

namespace {
const char* outcomeName(AdOutcome o) {
    switch (o) {
        case AdOutcome::Closed:
            return "closed";
        case AdOutcome::Finished:
            return "finished";
        case AdOutcome::Skipped:
            return "skipped";
        case AdOutcome::Failed:
            return "failed";
    }
    return "?";
}
}  // namespace

SKY_DESCRIBE(AdOverlay) {
    c.readOnly("network", [](const AdOverlay& o) { return Json(o.network); })
        .readOnly("kind", [](const AdOverlay& o) { return Json(o.kind); })
        .readOnly("video", [](const AdOverlay& o) { return Json(o.video); })
        .readOnly("played", [](const AdOverlay& o) { return Json(o.played); })
        .readOnly("outcome", [](const AdOverlay& o) { return Json(outcomeName(o.outcome)); })
        .op("Close", &AdOverlay::Close);
}

void AdOverlay::Close() {
    if (ended_) return;
    bool stillPlaying = video && played < length;
    // A video whose time is already up keeps its planned outcome instead of counting as skipped.
    end(stillPlaying ? AdOutcome::Skipped : video ? outcome : AdOutcome::Closed);
}

void AdOverlay::onUpdate() {
    if (ended_ || !video) return;
    // Real time: an ad plays on while the game beneath it is paused.
    played += engine().clock().unscaledDeltaTime();
    // Rounded up, so 2.1 seconds left read as 3 and 0 appears only when the time is up. An overlay
    // without a countdown child plays all the same.
    if (auto* count = object().find("Countdown") ? object().find("Countdown")->get<Text>() : nullptr)
        count->text = std::to_string(int(std::ceil(std::max(0.0f, length - played))));
    // The small margin keeps rounding in the summed frame times from costing an extra frame.
    if (played + 1e-6f >= length) end(outcome);
}

void AdOverlay::end(AdOutcome how) {
    ended_ = true;
    log::info(std::string("AdSandbox: ") + network + " " + kind + " " + outcomeName(how));
    // Moved into a local before the object is removed, so the call below does not depend on the
    // member.
    auto fn = std::move(onEnd);
    onEnd = nullptr;
    engine().remove(object());
    if (fn) engine().guard(this, "ad ended", [&] { fn(how); });
}

}  // namespace sky::kit
