#pragma once
// What every menu-ad button does: the placement's ad, then straight to a scene through the
// engine (no loading screen; the load does not wait for the ad).
#include "game/ads/AdsLoader.h"

namespace sky {
class Engine;
}

namespace frontend {
void placementThenScene(sky::Engine& engine, void (AdsLoader::*placement)(), const char* scene);
}
