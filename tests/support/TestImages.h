#pragma once
// Small PNG and JPEG files made in memory, for tests of decoding and icon caching.
#include <cstdint>
#include <string>
#include <vector>

namespace skytest {

// The pixels testPng encodes (without noise): byte i is i * 37 + 11.
std::vector<uint8_t> testPixels(int w, int h, int channels);
// A PNG of w x h pixels. Noise keeps the compressed data big enough to cut in half meaningfully.
std::vector<uint8_t> testPng(int w, int h, int channels = 4, bool noise = false);
std::vector<uint8_t> pngFromPixels(int w, int h, int channels, const std::vector<uint8_t>& px);
std::vector<uint8_t> testJpeg(int w, int h, bool noise = false);
inline std::string asText(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace skytest
