/*
 * Builds a tiling noise image from integer hashes, so the same size and seed give the same values
 * again. groundDetailImage asks tilingNoise for four layers with different seeds and packs one
 * into each channel; tilingNoise blends random values that lattice fixes at grid points.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// Unsigned arithmetic wraps on overflow, which the mixing relies on.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, int period, uint32_t seed) {
    // Wrapping makes the noise tile: the right neighbour of the last cell is cell 0. The second
    // modulo brings negative coordinates into range, so -1 with period 4 gives 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return float(hash(uint32_t(x), uint32_t(y), seed) & 0xffffff) / float(0xffffff);
}

}  // namespace

std::vector<float> tilingNoise(int size, int cells, int octaves, uint32_t seed) {
    size = std::max(size, 1);
    std::vector<float> out(size_t(size) * size, 0.f);
    float total = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the grid, so 4 cells and 5 octaves give periods 4, 8, 16, 32 and 64.
        int period = std::max(1, cells << o);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float fx = float(x) * period / size, fy = float(y) * period / size;
                int ix = int(std::floor(fx)), iy = int(std::floor(fy));
                float tx = fx - ix, ty = fy - iy;
                // Smoothstep flattens the blend at grid points, hiding the creases plain linear
                // blending would show.
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                uint32_t s = seed + uint32_t(o) * 101u;
                float a = lattice(ix, iy, period, s), b = lattice(ix + 1, iy, period, s);
                float c = lattice(ix, iy + 1, period, s), d = lattice(ix + 1, iy + 1, period, s);
                float v = (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
                out[size_t(y) * size + x] += v * amp;
            }
        total += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps values in 0..1. It needs at
    // least one octave.
    for (float& v : out) v /= total;
    return out;
}

std::vector<uint8_t> groundDetailImage(int size) {
    auto blades = tilingNoise(size, 32, 3, 11);
    auto grain = tilingNoise(size, 64, 2, 23);
    auto clouds = tilingNoise(size, 4, 5, 37);
    auto patches = tilingNoise(size, 4, 3, 53);
    std::vector<uint8_t> img(size_t(size) * size * 4);
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    for (size_t i = 0; i < blades.size(); ++i) {
        img[i * 4 + 0] = byte(blades[i]);
        img[i * 4 + 1] = byte(grain[i]);
        // Clouds: mostly clear sky with a few puffs.
        img[i * 4 + 2] = byte((clouds[i] - 0.5f) * 3.2f);
        img[i * 4 + 3] = byte(patches[i]);
    }
    return img;
}

}  // namespace sky
