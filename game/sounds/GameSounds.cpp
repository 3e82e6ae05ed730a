#include "game/sounds/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using sky::kSynthRate;
using sky::synth::envelope;
using sky::synth::kTau;
using sky::synth::Noise;
using sky::synth::silence;

namespace {

std::vector<float> click() {
    auto b = silence(0.06f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        b[i] = std::sin(kTau * 1800 * t) * envelope(t, 0.001f, 0.012f) * 0.8f;
    }
    return b;
}

// Two notes up: the reward of a picked-up coin.
std::vector<float> coin() {
    auto b = silence(0.35f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        float f = t < 0.07f ? 988 : 1319;
        float tt = t < 0.07f ? t : t - 0.07f;
        float sq = std::sin(kTau * f * t) > 0 ? 1.f : -1.f;
        b[i] = (0.55f * std::sin(kTau * f * t) + 0.2f * sq) * envelope(tt, 0.002f, 0.09f) * 0.7f;
    }
    return b;
}

// A rising sweep with a sparkle: a stunt landed.
std::vector<float> stunt() {
    auto b = silence(0.7f);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        float f = 440 + 900 * t / 0.7f;
        phase += kTau * f / kSynthRate;
        float v =
            std::sin(phase) + 0.4f * std::sin(2 * phase) + 0.25f * std::sin(kTau * 2637 * t) * (t > 0.35f);
        b[i] = v * envelope(t, 0.01f, 0.3f) * 0.45f;
    }
    return b;
}

// Inharmonic partials ring like struck sheet metal.
std::vector<float> metalHit() {
    auto b = silence(0.8f);
    Noise n;
    const float partials[] = {523, 1187, 1861, 2777, 3413};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        float v = 0;
        for (int k = 0; k < 5; ++k)
            v += std::sin(kTau * partials[k] * t) * std::exp(-t * (3.0f + k * 2.5f)) / (1 + k);
        v += n.next() * std::exp(-t * 60) * 0.8f;
        b[i] = v * 0.5f;
    }
    return b;
}

// Low-passed noise with a slow decay and a thump at the start.
std::vector<float> explosion() {
    auto b = silence(1.8f);
    Noise n;
    float lp = 0, lp2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        float cut = 0.02f + 0.25f * std::exp(-t * 3);
        lp += (n.next() - lp) * cut;
        lp2 += (lp - lp2) * cut;
        float thump = std::sin(kTau * (60 - 20 * t) * t) * std::exp(-t * 6);
        b[i] = (lp2 * 3.2f + thump * 0.8f) * envelope(t, 0.005f, 0.6f);
    }
    return b;
}

// One second of a steady engine hum that loops without a click (whole cycles only).
std::vector<float> engineLoop() {
    auto b = silence(1.0f);
    Noise n;
    float lp = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        float base = 55;  // 55 cycles in the second: ends where it began
        float saw = 2 * std::fmod(base * t, 1.0f) - 1;
        lp += (n.next() - lp) * 0.05f;
        float v = 0.5f * saw + 0.3f * std::sin(kTau * base * 2 * t) + 0.15f * lp;
        v *= 0.75f + 0.25f * std::sin(kTau * 5 * t);  // a light throb, 5 whole cycles
        b[i] = v * 0.5f;
    }
    return b;
}

// Eight bars of a bright loop: bass, chords and a little melody at 120 beats a minute.
std::vector<float> music() {
    const float beat = 0.5f;
    const int bars = 8;
    auto b = silence(bars * 4 * beat);
    auto note = [](int semis) { return 220.0f * std::pow(2.0f, semis / 12.0f); };
    const int roots[bars] = {0, 0, 5, 5, 7, 7, 3, 7};  // A, D, E, C
    const int melody[32] = {12, 16, 19, 16, 12, 16, 19, 24, 17, 21, 24, 21, 17, 21, 24, 29,
                            19, 23, 26, 23, 19, 23, 26, 31, 15, 19, 22, 19, 19, 23, 26, 24};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / kSynthRate;
        int beatNo = int(t / beat);
        int bar = std::min(bars - 1, beatNo / 4);
        float tb = t - beatNo * beat;
        float bass = std::sin(kTau * note(roots[bar] - 12) * t) * envelope(tb, 0.005f, 0.25f);
        float chord = 0;
        for (int k : {0, 4, 7}) chord += std::sin(kTau * note(roots[bar] + k) * t);
        chord *= 0.12f * (0.6f + 0.4f * std::exp(-tb * 4));
        float mf = note(melody[beatNo % 32]);
        float tri = 2 * std::fabs(2 * std::fmod(mf * t, 1.0f) - 1) - 1;
        float mel = tri * envelope(tb, 0.01f, 0.18f) * 0.35f;
        b[i] = (0.45f * bass + chord + mel) * 0.6f;
    }
    // A short fade at both ends, so the loop point is silent rather than a click.
    size_t fade = 200;
    for (size_t i = 0; i < fade && i < b.size(); ++i) {
        b[i] *= float(i) / fade;
        b[b.size() - 1 - i] *= float(i) / fade;
    }
    return b;
}

// Each clip is brought to its own peak, so none clips and a level's sounds sit together:
// the loops under the events, the explosion loudest.
sky::SoundRecipe atPeak(std::vector<float> (*make)(), float target) {
    return [make, target] {
        std::vector<float> f = make();
        float peak = 0;
        for (float v : f) peak = std::max(peak, std::fabs(v));
        if (peak > 0)
            for (float& v : f) v *= target / peak;
        return f;
    };
}

}  // namespace

sky::SoundRecipes gameSounds() {
    return {{"click", atPeak(click, 0.4f)},         {"coin", atPeak(coin, 0.38f)},
            {"stunt", atPeak(stunt, 0.38f)},        {"metalHit", atPeak(metalHit, 0.38f)},
            {"explosion", atPeak(explosion, 0.55f)}, {"engine", atPeak(engineLoop, 0.45f)},
            {"music", atPeak(music, 0.5f)}};
}
