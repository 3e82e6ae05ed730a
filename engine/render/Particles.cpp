#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

struct EffectLook {
    int count;
    float speed, upward;  // spread of the start speed, extra speed up
    float size, grow;
    float life, lifeSpread;
    float gravity, drag;
    Color start, end;
    bool additive;
};

// One row per effect, in the enum's order.
const EffectLook kLooks[] = {
    // Exhaust: a puff of thin grey that widens and fades behind the engine.
    {1,
     0.4f,
     0.3f,
     0.25f,
     0.9f,
     0.6f,
     0.2f,
     -0.5f,
     1.5f,
     {0.55f, 0.55f, 0.58f, 0.45f},
     {0.7f, 0.7f, 0.72f, 0},
     false},
    // Dust: a low brown ring kicked out sideways on landing.
    {18,
     4.0f,
     0.8f,
     0.6f,
     1.6f,
     0.9f,
     0.3f,
     0.6f,
     2.5f,
     {0.62f, 0.55f, 0.42f, 0.7f},
     {0.7f, 0.65f, 0.55f, 0},
     false},
    // Sparks: fast, small, falling, hot yellow to red.
    {26,
     9.0f,
     3.0f,
     0.12f,
     -0.05f,
     0.5f,
     0.3f,
     12.f,
     0.8f,
     {1.f, 0.9f, 0.5f, 1},
     {1.f, 0.3f, 0.05f, 0},
     true},
    // Smoke: slow dark billows that rise and spread.
    {14,
     1.5f,
     2.0f,
     1.2f,
     2.2f,
     2.2f,
     0.8f,
     -0.8f,
     0.8f,
     {0.22f, 0.21f, 0.2f, 0.75f},
     {0.4f, 0.4f, 0.4f, 0},
     false},
    // Fire: a quick bright ball of orange that climbs.
    {30,
     6.0f,
     2.5f,
     1.4f,
     2.5f,
     0.7f,
     0.3f,
     -2.f,
     2.0f,
     {1.f, 0.75f, 0.25f, 1},
     {0.9f, 0.15f, 0.02f, 0},
     true},
    // Debris: dark chunks thrown up, falling back.
    {16,
     10.f,
     6.0f,
     0.35f,
     0,
     1.6f,
     0.5f,
     14.f,
     0.2f,
     {0.15f, 0.14f, 0.13f, 1},
     {0.1f, 0.1f, 0.1f, 0.9f},
     false},
    // Sparkle: gold glints around a coin taken.
    {14, 2.5f, 1.5f, 0.3f, -0.2f, 0.6f, 0.25f, 1.f, 2.f, {1.f, 0.95f, 0.5f, 1}, {1.f, 0.85f, 0.2f, 0}, true},
    // Ring burst: a wide flash of light outward from the ring.
    {32, 14.f, 0.f, 0.6f, 0.6f, 0.55f, 0.15f, 0.f, 3.f, {0.35f, 0.8f, 0.75f, 0.5f}, {0.1f, 0.5f, 0.9f, 0}, true},
};

}  // namespace

float Particles::random() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ >> 8) / float(1u << 24);
}

float Particles::spread() {
    return random() * 2 - 1;
}

void Particles::add(const Particle& p) {
    if (live_.size() < kCapacity) {
        live_.push_back(p);
        return;
    }
    // Full: the oldest sprites go first. `live_` is in no order once sprites expire, so
    // take the oldest of a few neighbours from a moving place.
    size_t best = nextOverwrite_ % live_.size();
    for (size_t k = 1; k < 8; ++k) {
        size_t i = (nextOverwrite_ + k) % live_.size();
        if (live_[i].age / live_[i].life > live_[best].age / live_[best].life) best = i;
    }
    nextOverwrite_ = (nextOverwrite_ + 8) % live_.size();
    live_[best] = p;
}

void Particles::emit(ParticleEffect effect, const Vec3& at, const Vec3& velocity, float scale) {
    size_t index = size_t(effect);
    if (index >= std::size(kLooks) || !(scale > 0)) return;
    const EffectLook& e = kLooks[index];
    scale = std::min(scale, 20.f);
    int count = std::max(1, int(std::lround(float(e.count) * std::min(scale, 3.f))));
    for (int i = 0; i < count; ++i) {
        Particle p;
        Vec3 dir{spread(), spread(), spread()};
        if (effect == ParticleEffect::Dust) dir.y = std::fabs(dir.y) * 0.3f;
        float len = dir.length();
        dir = len > 1e-4f ? dir / len : Vec3{0, 1, 0};
        p.position = at + dir * (0.2f * scale);
        p.velocity =
            velocity + dir * (e.speed * scale * (0.5f + 0.5f * random())) + Vec3{0, e.upward * scale, 0};
        p.start = e.start;
        p.end = e.end;
        p.size = e.size * scale * (0.7f + 0.6f * random());
        p.grow = e.grow * scale;
        p.life = std::max(0.05f, e.life + e.lifeSpread * spread());
        p.gravity = e.gravity;
        p.drag = e.drag;
        p.additive = e.additive;
        add(p);
    }
}

void Particles::advance(float dt) {
    if (!(dt > 0)) return;
    dt = std::min(dt, 0.25f);
    size_t w = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
        Particle& p = live_[i];
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity.y -= p.gravity * dt;
        p.velocity = p.velocity * std::exp(-p.drag * dt);
        p.position += p.velocity * dt;
        p.size = std::max(0.01f, p.size + p.grow * dt);
        live_[w++] = p;
    }
    live_.resize(w);
}

}  // namespace sky
