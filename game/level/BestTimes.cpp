/*
 * Times rides and keeps the best one per level in the preferences. A ride passes through elapsedMs
 * and then record, which calls read for the old best and writes only an improvement. Both record
 * and read enforce the range 1..kMaxMs.
 */
#include "game/level/BestTimes.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"

namespace besttimes {

std::string key(int level) {
    return keys::perVehicle(keys::BestTimePrefix, level);
}

std::string format(int ms) {
    if (ms < 0) ms = 0;
    // For 72499 ms this gives 724 tenths, printed as 1:12.4. Minutes are not wrapped into hours,
    // so kMaxMs prints as 600:00.0.
    int tenths = ms / 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return buf;
}

std::optional<int> read(sky::Engine& engine, int level) {
    const std::string k = key(level);
    int v = engine.prefs().read(k, 0);
    if (v == 0) return std::nullopt;
    if (v < 0 || v > kMaxMs) {
        sky::log::info("Best times: stored \"" + k + "\" = " + std::to_string(v) +
                       " is out of range; ignored");
        return std::nullopt;
    }
    return v;
}

bool record(sky::Engine& engine, int level, int ms) {
    if (ms <= 0 || ms > kMaxMs) {
        sky::log::info("Best times: a ride of " + std::to_string(ms) + " ms on level " +
                       std::to_string(level) + " is not kept");
        return false;
    }
    std::optional<int> best = read(engine, level);
    bool beaten = !best || ms < *best;
    if (beaten) engine.prefs().write(key(level), ms);
    sky::log::info("Best times: level " + std::to_string(level) + " ridden in " + format(ms) +
                   (beaten ? " (new best)" : " (best " + format(*best) + ")"));
    return beaten;
}

int elapsedMs(double from, double to) {
    double ms = (to - from) * 1000.0;
    if (!std::isfinite(ms) || ms <= 0) return 0;
    // Capping before the conversion keeps a huge span from overflowing int, and kMaxMs + 1 is a
    // value that record refuses, as it does the 0 above.
    return ms >= double(kMaxMs) ? kMaxMs + 1 : int(std::lround(ms));
}

}  // namespace besttimes
