/*
 * Builds image files in memory by filling or taking a pixel buffer and passing it to the stb
 * writer, which hands the encoded bytes back through one shared callback. Fixed seeds make noisy
 * images repeat from run to run.
 */
#include "support/TestImages.h"

#include <random>

// The writer lives only here, static, so it cannot clash with another user in the program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace skytest {
namespace {

using Bytes = std::vector<uint8_t>;

// The writer may deliver a file in several pieces, so each is added at the end; context is the
// caller's output vector.
void append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

Bytes testPixels(int w, int h, int channels) {
    Bytes px(size_t(w) * h * channels);
    // The cast wraps modulo 256: byte 7 is 270, stored as 14.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + 11);
    return px;
}

Bytes testPng(int w, int h, int channels, bool noise) {
    Bytes px = testPixels(w, h, channels);
    std::mt19937 rng(7);
    if (noise)
        for (auto& b : px) b = uint8_t(rng());
    Bytes out;
    stbi_write_png_to_func(append, &out, w, h, channels, px.data(), w * channels);
    return out;
}

// px must hold w * h * channels bytes, rows packed without padding.
Bytes pngFromPixels(int w, int h, int channels, const Bytes& px) {
    Bytes out;
    stbi_write_png_to_func(append, &out, w, h, channels, px.data(), w * channels);
    return out;
}

Bytes testJpeg(int w, int h, bool noise) {
    Bytes px(size_t(w) * h * 3);
    std::mt19937 rng(9);
    for (size_t i = 0; i < px.size(); i += 3) {
        px[i] = noise ? uint8_t(rng()) : 200;
        px[i + 1] = noise ? uint8_t(rng()) : 40;
        px[i + 2] = noise ? uint8_t(rng()) : 40;
    }
    Bytes out;
    // JPEG is lossy, so decoded pixels may differ slightly from px.
    stbi_write_jpg_to_func(append, &out, w, h, 3, px.data(), 90);
    return out;
}

}  // namespace skytest
