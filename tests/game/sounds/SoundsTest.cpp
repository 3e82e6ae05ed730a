#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/audio/EngineSound.h"
#include "engine/audio/EngineTone.h"
#include "engine/audio/Synth.h"
#include "engine/physics/RigidBody.h"
#include "game/sounds/GameSounds.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

std::vector<float> clip(const std::string& name) {
    std::vector<float> out;
    for (int16_t s : synthesizeClip(gameSounds(), name)) out.push_back(float(s) / 32768.f);
    return out;
}

float peak(const std::vector<float>& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

float rms(const std::vector<float>& b) {
    double sum = 0;
    for (float v : b) sum += double(v) * v;
    return b.empty() ? 0.f : float(std::sqrt(sum / double(b.size())));
}

// Samples pinned at the converter's limit: a clipped, distorted sound.
size_t pinned(const std::vector<float>& b) {
    return size_t(
        std::count_if(b.begin(), b.end(), [](float v) { return std::fabs(v) >= 31999.f / 32768.f; }));
}

// Every clip the game plays: long enough to hear, loud enough, and never clipped.
TEST(Sounds, EveryEventSoundIsPresentAudibleAndUnclipped) {
    struct Case {
        const char* name;
        float minSeconds;
    };
    for (const Case& c :
         {Case{"click", 0.03f}, Case{"coin", 0.2f}, Case{"stunt", 0.4f}, Case{"metalHit", 0.4f},
          Case{"explosion", 1.0f}, Case{"engine", 0.5f}, Case{"music", 8.0f}}) {
        SCOPED_TRACE(c.name);
        auto b = clip(c.name);
        EXPECT_GE(float(b.size()) / kSynthRate, c.minSeconds);
        EXPECT_GT(rms(b), 0.03f);
        EXPECT_GT(peak(b), 0.25f);
        EXPECT_LT(peak(b), 0.98f);
        EXPECT_EQ(pinned(b), 0u);
    }
}

// The loops join without a click: the jump across the seam is no larger than the
// sound's own steps from one sample to the next.
TEST(Sounds, LoopsJoinWithoutAClick) {
    for (const char* name : {"engine", "music"}) {
        SCOPED_TRACE(name);
        auto b = clip(name);
        ASSERT_GT(b.size(), 100u);
        std::vector<float> steps;
        for (size_t i = 1; i < b.size(); ++i) steps.push_back(std::fabs(b[i] - b[i - 1]));
        std::sort(steps.begin(), steps.end());
        float typical = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(b.front() - b.back()), typical + 1e-4f);
    }
}

// Mixed as a level plays them at their worst moment (music, the engine flat out, an
// explosion, a coin and a stunt at once) the sum still fits without clipping.
TEST(Sounds, ALoudMomentOfALevelFitsTheMix) {
    auto music = clip("music"), boom = clip("explosion"), coin = clip("coin"), stunt = clip("stunt");
    EngineTone engine;
    engine.setLoad(1);
    std::vector<float> hum(boom.size());
    engine.render(hum.data(), hum.size(), kSynthRate);
    std::vector<float> mix(boom.size());
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = 0.5f * music[i % music.size()] + 0.35f * hum[i] + boom[i] +
                 (i < coin.size() ? coin[i] : 0.f) + (i < stunt.size() ? stunt[i] : 0.f);
    EXPECT_LT(peak(mix), 1.0f);
}

// The engine's note follows the load: measured from the rendered sound (the lag at which
// it best repeats), it rises from idle to flat out.
float measuredPitch(float load) {
    EngineTone t;
    t.setLoad(load);
    std::vector<float> b(kSynthRate);
    t.render(b.data(), b.size(), kSynthRate);  // let the glide settle
    t.render(b.data(), b.size(), kSynthRate);
    int best = 0;
    double bestScore = -1e30;
    for (int lag = kSynthRate / 400; lag <= kSynthRate / 30; ++lag) {
        double s = 0;
        for (size_t i = 0; i + size_t(lag) < b.size(); ++i) s += double(b[i]) * b[i + size_t(lag)];
        if (s > bestScore) bestScore = s, best = lag;
    }
    return float(kSynthRate) / float(best);
}

TEST(Sounds, EnginePitchRisesWithLoad) {
    float idle = measuredPitch(0), half = measuredPitch(0.5f), top = measuredPitch(1);
    EXPECT_NEAR(idle, EngineTone::frequencyAt(0), EngineTone::frequencyAt(0) * 0.05f);
    EXPECT_NEAR(top, EngineTone::frequencyAt(1), EngineTone::frequencyAt(1) * 0.05f);
    EXPECT_LT(idle, half);
    EXPECT_LT(half, top);
}

class EngineSoundTest : public skytest::EngineFixture {};

// On a vehicle, the load is the body's speed over the top speed, so the pitch rises as
// the bike speeds up and sits at the top note beyond it.
TEST_F(EngineSoundTest, LoadFollowsTheBodysSpeed) {
    auto& bike = make("Bike");
    auto& body = bike.add<RigidBody>();
    body.useGravity = false;
    auto& sound = bike.add<EngineSound>();
    sound.topSpeed = 20;
    float last = -1;
    for (float speed : {0.f, 5.f, 10.f, 20.f, 40.f}) {
        body.velocity = {0, 0, speed};
        frames(1);
        float expected = std::min(speed / 20.f, 1.f);
        EXPECT_NEAR(sound.tone().load(), expected, 0.02f) << speed;
        EXPECT_GE(sound.tone().load(), last);
        last = sound.tone().load();
    }
}

}  // namespace
