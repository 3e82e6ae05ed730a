#pragma once
// Records every ride in "Game Play" (see RideRecord) from outside the scene: it watches
// the engine and what the vehicles read, and never changes either. A ride ends at the
// level's complete or failed dialog, when the scene is left, or at the length bound; it
// is then kept under replays/ in the data folder: the last few rides, and the best
// completed run of each career level (the fewest fixed steps to the complete dialog).
#include <filesystem>
#include <optional>
#include <string>

#include "game/replay/RideRecord.h"

namespace sky {
class Engine;
}

namespace sky::game {

inline constexpr int kRecentRides = 5;

std::filesystem::path replayFolder(const std::filesystem::path& dataDir);
std::filesystem::path recentRidePath(const std::filesystem::path& dataDir, int n);  // 1: the newest
std::filesystem::path bestRunPath(const std::filesystem::path& dataDir, int level);

// From now on every ride this engine plays is recorded.
void installRideRecorder(Engine& engine);

// Reads and checks a recording; nullopt with `why` when it cannot be replayed.
std::optional<RideRecord> readRideRecord(const std::filesystem::path& file, std::string& why);

}  // namespace sky::game
