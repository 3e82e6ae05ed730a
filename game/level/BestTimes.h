#pragma once
// Each career level's best ride, kept under keys of our own ("BestTime1".."BestTime15") as
// milliseconds of game time from the mission's OK to the level-complete dialog. Game time
// is counted in fixed steps, so the same ride always times the same.
#include <optional>
#include <string>

namespace sky {
class Engine;
}

namespace besttimes {

// The longest time taken as real: anything above (or not above zero) is a broken store.
inline constexpr int kMaxMs = 10 * 60 * 60 * 1000;

std::string key(int level);  // "BestTime" + level

// m:ss.d, the tenths cut rather than rounded, so a time shown never beats the time ridden.
std::string format(int ms);

// The stored best of a level; none when nothing is stored. A value out of range is logged
// and read as none (the next finished ride replaces it).
std::optional<int> read(sky::Engine& engine, int level);

// A finished ride of `ms`: stored when it beats the best (or there is none). Returns true
// then, for "New best!".
bool record(sky::Engine& engine, int level, int ms);

// Milliseconds between two readings of the fixed-step clock.
int elapsedMs(double fromFixedTime, double toFixedTime);

}  // namespace besttimes
