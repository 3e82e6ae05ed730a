#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace synth {

std::vector<float> silence(float seconds) {
    return std::vector<float>(size_t(std::max(0.0f, seconds) * kSynthRate), 0.0f);
}

float envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

}  // namespace synth

namespace {

// What a clip without a recipe sounds like: short, so a missing one is heard, not missed.
std::vector<float> blip() {
    auto b = synth::silence(0.1f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        b[i] = std::sin(synth::kTau * 660 * t) * synth::envelope(t, 0.002f, 0.03f) * 0.5f;
    }
    return b;
}

}  // namespace

std::vector<int16_t> synthesizeClip(const SoundRecipes& recipes, const std::string& name) {
    auto it = recipes.find(name);
    std::vector<float> f = it != recipes.end() && it->second ? it->second() : blip();
    std::vector<int16_t> out(f.size());
    for (size_t i = 0; i < f.size(); ++i) out[i] = int16_t(std::clamp(f[i], -1.0f, 1.0f) * 32000.0f);
    return out;
}

}  // namespace sky
