#pragma once
// Clips made at load from recipes, a few lines of arithmetic each, instead of sound files.
// The game hands the mixer its recipes by name; the tools below are what they are made of.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sky {

constexpr int kSynthRate = 22050;

// Makes one clip: mono samples in -1..1 at kSynthRate.
using SoundRecipe = std::function<std::vector<float>()>;
using SoundRecipes = std::map<std::string, SoundRecipe, std::less<>>;

namespace synth {

constexpr float kTau = 6.28318530718f;

// A repeatable white noise in -1..1.
struct Noise {
    uint32_t s = 0x12345678u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s) / 2147483648.0f - 1.0f;
    }
};

std::vector<float> silence(float seconds);
// Rises linearly over `attack` seconds, then falls away with time constant `decay`.
float envelope(float t, float attack, float decay);

}  // namespace synth

// Mono 16-bit samples at kSynthRate of the clip `name`; a name without a recipe gets a
// short blip.
std::vector<int16_t> synthesizeClip(const SoundRecipes& recipes, const std::string& name);

}  // namespace sky
