#pragma once
// Short-lived sprites for the game's effects: exhaust, dust, sparks, smoke, fire, debris,
// a coin's sparkle, a ring's burst. The game asks for an effect at a place; the renderer
// moves them on each drawn frame and draws them as camera-facing quads in one instanced
// call. Headless runs keep them as data: the pool has a fixed size, and a full pool
// gives the oldest sprites' places to new ones.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace sky {

enum class ParticleEffect : uint8_t { Exhaust, Dust, Sparks, Smoke, Fire, Debris, Sparkle, RingBurst };

struct Particle {
    Vec3 position, velocity;
    Color start, end;
    float size = 1, grow = 0;  // metres, metres a second
    float age = 0, life = 1;   // seconds
    float gravity = 0, drag = 0;
    bool additive = false;  // glows (fire, sparks) add light; smoke and dust cover
};

class Particles {
  public:
    static constexpr size_t kCapacity = 4096;

    // One effect at `at`: its sprites start with `velocity` plus their own spread.
    // `scale` sizes the effect (1 as designed).
    void emit(ParticleEffect effect, const Vec3& at, const Vec3& velocity = {0, 0, 0}, float scale = 1);
    // Moves every sprite on by `dt` seconds of game time and drops the expired ones.
    void advance(float dt);
    void clear() { live_.clear(); }
    const std::vector<Particle>& live() const { return live_; }

  private:
    void add(const Particle& p);
    float random();  // 0..1
    float spread();  // -1..1

    std::vector<Particle> live_;
    size_t nextOverwrite_ = 0;
    // Looks need no repeatable randomness: their own generator leaves the game's alone,
    // so a run draws the same game whether or not a window shows it.
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace sky
