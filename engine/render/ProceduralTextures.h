#pragma once
// The ground's and the sky's detail, made at load instead of shipped as pictures: one
// tiling RGBA image whose channels are four kinds of noise, read at different scales by
// the world shaders (red: grass blades and clumps, green: asphalt grain, blue: clouds,
// alpha: broad patches of lighter and darker ground).
#include <cstdint>
#include <vector>

namespace sky {

// Tiling value noise, `octaves` layers from `cells` cells across, values in 0..1.
std::vector<float> tilingNoise(int size, int cells, int octaves, uint32_t seed);
// size x size RGBA8, rows top to bottom.
std::vector<uint8_t> groundDetailImage(int size);

}  // namespace sky
