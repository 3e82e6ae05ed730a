#pragma once
// The game's own sounds, made at load from a few lines of arithmetic each, so there is
// nothing to license and anyone can change them here. Scenes name them: "click", "coin",
// "stunt", "metalHit", "explosion", "engine" (a loop) and "music" (a loop).
#include "engine/audio/Synth.h"

sky::SoundRecipes gameSounds();
