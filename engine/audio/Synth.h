#pragma once
// The game's own sounds, made at load from a few lines of arithmetic each, so there is
// nothing to license and anyone can change them here.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

constexpr int kSynthRate = 22050;

// Mono 16-bit samples at kSynthRate for "click", "stunt", "coin", "metalHit",
// "explosion", "engine" (a loop) and "music" (a loop); any other name gets a short blip.
std::vector<int16_t> synthesizeClip(const std::string& name);
// Whether `name` is one of those clips rather than the stand-in blip.
bool isSynthClip(const std::string& name);

}  // namespace sky
