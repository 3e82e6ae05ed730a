/*
 * Feeds the image decoder generated, hand-built, cut and stored files, and checks the RGBA pixels
 * or the reason for refusal. Small helpers build the input bytes, and the tests pass them to the
 * decoder with default or tightened limits. Input limits refuse an image, while the output limit
 * shrinks it. The last test runs the same decoding through background jobs, which are polled until
 * done before their result or error is read.
 */
#include "engine/platform/ImageDecode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "support/TestImages.h"

namespace sky {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes png(int w, int h, int channels = 4, bool noise = false) {
    return skytest::testPng(w, h, channels, noise);
}
Bytes jpeg(int w, int h, bool noise = false) {
    return skytest::testJpeg(w, h, noise);
}

// A PNG that is only a signature and an IHDR claiming w x h.
Bytes pngHeader(uint32_t w, uint32_t h) {
    // Numbers are big-endian, and 13 is the length of the IHDR data. The whole file is 33 bytes,
    // however large the size it claims.
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    // The checksum is four plain zeros, not worked out from the data, yet the oversized cases
    // still expect a reason that names the claimed size.
    for (uint8_t v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);  // depth, RGBA, flags, crc
    return b;
}

// A JPEG that is only SOI and a baseline frame header claiming w x h.
Bytes jpegHeader(uint16_t w, uint16_t h) {
    // The height comes before the width, high byte first: 60000 is 0xEA60, stored as EA 60. The
    // length 0x11 is 17: 8 fixed bytes, counting the length itself, and 3 for each of the three
    // components.
    return {0xFF,       0xD8,
            0xFF,       0xC0,
            0x00,       0x11,
            8,          uint8_t(h >> 8),
            uint8_t(h), uint8_t(w >> 8),
            uint8_t(w), 3,
            1,          0x11,
            0,          2,
            0x11,       1,
            3,          0x11,
            1};
}

// Works on its own copy, so one good image can serve several cases. Keep must not exceed the size,
// or resize would pad with zeros instead of cutting.
Bytes cut(Bytes b, size_t keep) {
    b.resize(keep);
    return b;
}

TEST(ImageDecodeTest, PngKeepsExactPixels) {
    struct Case {
        int channels;
    } cases[] = {{4}, {3}, {1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        Bytes px = skytest::testPixels(5, 3, c.channels);
        std::string why;
        auto img = decodeImage(png(5, 3, c.channels), {}, &why);
        ASSERT_TRUE(img) << why;
        ASSERT_EQ(img->width, 5);
        ASSERT_EQ(img->height, 3);
        ASSERT_EQ(img->rgba.size(), 5u * 3 * 4);
        for (size_t i = 0; i < 15; ++i) {
            const uint8_t* out = &img->rgba[i * 4];
            const uint8_t* in = &px[i * c.channels];
            // Starts as an opaque grey pixel, which is the full answer for one channel. With three
            // channels green and blue are replaced and alpha stays 255; with four, alpha comes
            // from the input too.
            uint8_t want[4] = {in[0], in[0], in[0], 255};
            if (c.channels >= 3) want[1] = in[1], want[2] = in[2];
            if (c.channels == 4) want[3] = in[3];
            for (int k = 0; k < 4; ++k) ASSERT_EQ(out[k], want[k]) << "pixel " << i << " channel " << k;
        }
    }
}

TEST(ImageDecodeTest, JpegDecodesToOpaqueRgba) {
    std::string why;
    auto img = decodeImage(jpeg(16, 8), {}, &why);
    ASSERT_TRUE(img) << why;
    EXPECT_EQ(img->width, 16);
    EXPECT_EQ(img->height, 8);
    ASSERT_EQ(img->rgba.size(), 16u * 8 * 4);
    // JPEG is lossy, so the colours get a tolerance; alpha is not stored in the file and must be
    // exactly 255.
    EXPECT_NEAR(img->rgba[0], 200, 8);
    EXPECT_NEAR(img->rgba[1], 40, 8);
    EXPECT_NEAR(img->rgba[2], 40, 8);
    EXPECT_EQ(img->rgba[3], 255);
}

TEST(ImageDecodeTest, RejectsWithReason) {
    ImageLimits tiny;
    // One side over the limit is enough: 16x4 and 4x16 are both refused although the other side
    // fits.
    tiny.maxDimension = 8;
    ImageLimits fewBytes;
    fewBytes.maxInputBytes = 64;
    // Noise hardly compresses, so the file stays well above the 64-byte limit and a cut at half
    // its length lands in the pixel data.
    Bytes goodPng = png(32, 32, 4, true);
    Bytes goodJpeg = jpeg(32, 32, true);
    struct Case {
        const char* name;
        Bytes bytes;
        ImageLimits limits;
        const char* reasonHas;
    } cases[] = {
        {"empty", {}, {}, "no image"},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, {}, "not a PNG or JPEG"},
        {"bmp",
         {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0},
         {},
         "not a PNG or JPEG"},
        {"text", {'<', 'h', 't', 'm', 'l', '>'}, {}, "not a PNG or JPEG"},
        {"png signature only", cut(goodPng, 8), {}, "header"},
        {"png cut in half", cut(goodPng, goodPng.size() / 2), {}, "decode"},
        {"jpeg cut in half", cut(goodJpeg, goodJpeg.size() / 2), {}, "truncated"},
        {"jpeg cut after header", cut(goodJpeg, 200), {}, ""},
        {"png claims 100000x100000", pngHeader(100000, 100000), {}, "100000x100000"},
        {"png claims 4096x1", pngHeader(4096, 1), {}, "4096x1"},
        {"png claims 0x0", pngHeader(0, 0), {}, "empty"},
        {"jpeg claims 60000x60000", jpegHeader(60000, 60000), {}, "60000x60000"},
        {"png over caller's dimension", png(16, 4), tiny, "16x4"},
        {"jpeg over caller's dimension", jpeg(4, 16), tiny, "4x16"},
        {"over caller's byte limit", goodPng, fewBytes, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(decodeImage(c.bytes, c.limits, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reasonHas), std::string::npos) << why;
    }
}

Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(SKY_TEST_DIR) + "/fuzz/image-corpus/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Peak virtual size of this process: a decoder that merely reserves a huge buffer shows here.
size_t peakVirtualKiB() {
    // The line holds the label, blanks, a number and a unit: substr drops the 7 characters of the
    // label, and stoul skips the blanks and stops at the unit. Where /proc does not exist the
    // result is 0, so a difference of two readings is 0 as well.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmPeak:", 0) == 0) return std::stoul(line.substr(7));
    return 0;
}

// Files made to break decoders: each is refused with a reason, reserves no more memory
// than a real icon would, and (in the sanitizer build) touches no memory it should not.
TEST(ImageDecodeTest, HostileFilesAreRefusedSafely) {
    const char* files[] = {"jpeg_dht_counts_over_256.jpg", "jpeg_undefined_huffman_table.jpg",
                           "png_empty_idat.png", "png_idat_len_2GiB.png"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        Bytes bytes = fixture(name);
        // A fixture that cannot be opened comes back empty, and the decoder refuses empty input
        // too; without this check a missing file would pass as a refusal.
        ASSERT_FALSE(bytes.empty());
        size_t before = peakVirtualKiB();
        std::string why;
        auto img = decodeImage(bytes, {}, &why);
        // The peak never falls, so the unsigned subtraction cannot wrap. It shows only growth
        // beyond the earlier peak; the bound is 256 MiB.
        EXPECT_LT(peakVirtualKiB() - before, size_t(256 * 1024)) << "KiB reserved while decoding";
        EXPECT_FALSE(img);
        EXPECT_FALSE(why.empty());
    }
}

TEST(ImageDecodeTest, LargeImagesScaleDownToTheOutputLimit) {
    ImageLimits icon;
    // The longer side is brought to 512 and the other follows in proportion: 2048x256 is divided
    // by 4 to 512x64, and 1500x900 gives 900 * 512 / 1500 = 307.2, so 307. Images already within
    // the limit are not enlarged.
    icon.maxOutputDimension = 512;
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;
    } cases[] = {
        {"png 1024 square", png(1024, 1024, 3), 512, 512},      {"png 2048x256", png(2048, 256, 4), 512, 64},
        {"jpeg 1024 square", jpeg(1024, 1024), 512, 512},       {"jpeg 1500x900", jpeg(1500, 900), 512, 307},
        {"png at the limit stays", png(512, 100, 4), 512, 100}, {"small jpeg stays", jpeg(40, 30), 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto img = decodeImage(c.bytes, icon, &why);
        ASSERT_TRUE(img) << why;
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.height);
        EXPECT_EQ(img->rgba.size(), size_t(img->width) * img->height * 4);
    }
}

TEST(ImageDecodeTest, ScalingAveragesColourAndKeepsTransparentPixelsOut) {
    // Left half opaque red, right half fully transparent green: the transparent colour
    // must not tint the edge pixels that mix both.
    const int w = 1024, h = 4;
    Bytes px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            bool left = x < w / 2;
            p[0] = left ? 255 : 0, p[1] = left ? 0 : 255, p[2] = 0, p[3] = left ? 255 : 0;
        }
    ImageLimits icon;
    icon.maxOutputDimension = 3;  // 1024 / 3 pixels per output column: the middle mixes both
    std::string why;
    auto img = decodeImage(skytest::pngFromPixels(w, h, 4, px), icon, &why);
    ASSERT_TRUE(img) << why;
    ASSERT_EQ(img->width, 3);
    // In proportion the height would be 4 * 3 / 1024, about 0.01, but a side does not shrink below
    // one pixel.
    ASSERT_EQ(img->height, 1);
    // The middle column covers source x from about 341 to 683, half on each side of the edge at
    // 512. Alpha averages to about 128, while colour weighted by alpha stays pure red; a plain
    // average would give about 128 red and 128 green.
    const uint8_t* mid = &img->rgba[4];
    EXPECT_EQ(mid[0], 255);
    EXPECT_EQ(mid[1], 0);
    EXPECT_NEAR(mid[3], 128, 2);
    EXPECT_EQ(img->rgba[3], 255);
    EXPECT_EQ(img->rgba[11], 0);
}

TEST(ImageDecodeTest, AsyncJobsFinishWithResultOrError) {
    std::vector<std::shared_ptr<ImageDecodeJob>> jobs;
    // Jobs 0, 3, 6 and 9 get three bytes that are no image and must fail; the other eight succeed.
    // All are started before the first wait, so failures and successes can overlap.
    for (int i = 0; i < 12; ++i) jobs.push_back(decodeImageAsync(i % 3 ? png(8, 8) : Bytes{'G', 'I', 'F'}));
    // One deadline is shared by all the jobs. A job that hangs ends the polling loop and fails the
    // check on done() instead of blocking the test run.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        while (!jobs[i]->done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(jobs[i]->done());
        if (i % 3) {
            ASSERT_TRUE(jobs[i]->result()) << jobs[i]->error();
            EXPECT_EQ(jobs[i]->result()->width, 8);
            EXPECT_TRUE(jobs[i]->error().empty());
        } else {
            EXPECT_FALSE(jobs[i]->result());
            EXPECT_FALSE(jobs[i]->error().empty());
        }
    }
}

}  // namespace
}  // namespace sky
