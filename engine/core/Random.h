#pragma once
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace sky {

// The one seeded generator all game randomness goes through (--seed), so runs repeat.
class Random {
  public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void reseed(uint64_t seed) { gen_.seed(seed); }
    // Whole number in [lo, hiExclusive); lo when the range is empty.
    int range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(gen_);
    }
    // Number in [lo, hi].
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        return std::uniform_real_distribution<float>(lo, hi)(gen_);
    }

    // The generator's whole state as text, and back (false, unchanged, for text that is not one).
    std::string saveState() const {
        std::ostringstream out;
        out << gen_;
        return out.str();
    }
    bool loadState(const std::string& text) {
        std::istringstream in(text);
        std::mt19937_64 g;
        in >> g;
        if (in.fail()) return false;
        gen_ = g;
        return true;
    }

  private:
    std::mt19937_64 gen_;
};

}  // namespace sky
