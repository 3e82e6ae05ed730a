#pragma once
// `skyshift --replay FILE`: plays a recorded ride again from the scene's arrival to where
// the recording stopped, and prints the state hash there (the driver's `hash`).
#include "app/Options.h"

namespace sky::app {

// 0 when the ride played as recorded; 2 when the file is refused (one line says why);
// 1 when the game went another way than the recording.
int runReplay(const Options& options);

}  // namespace sky::app
