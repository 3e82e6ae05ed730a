#pragma once
// A digest of the game state that must repeat exactly in a repeated run: the pose and
// velocity of every body, the cash, and the counters and fields of the running modes.
#include <cstdint>

namespace sky {
class Engine;
}

namespace sky::app {

uint64_t stateHash(Engine& engine);

}  // namespace sky::app
