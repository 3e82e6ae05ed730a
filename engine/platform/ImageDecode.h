#pragma once
// Decoding downloaded or cached images (PNG and JPEG only) into 8-bit RGBA. Input is
// untrusted: size and dimensions are checked before any pixel memory is allocated, and
// the decoders are libpng and libjpeg-turbo, which are made for hostile files.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/BackgroundJobs.h"

namespace sky {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

struct ImageLimits {
    size_t maxInputBytes = 4 * 1024 * 1024;
    int maxDimension = 2048;  // for width and height each; larger files are refused
    // When > 0, an image whose longer side exceeds this is scaled down to it (aspect kept).
    int maxOutputDimension = 0;
};

// nullopt on failure; why, when given, receives the reason.
std::optional<DecodedImage> decodeImage(std::span<const uint8_t> bytes, ImageLimits limits = {},
                                        std::string* why = nullptr);

// A decode running on a worker, polled from the main thread like a WebRequest.
class ImageDecodeJob {
  public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    bool ok() const { return done() && result_.has_value(); }
    // Valid once done; empty before.
    const std::optional<DecodedImage>& result() const;
    const std::string& error() const;

  private:
    friend class ImageDecodePool;
    void finish(std::optional<DecodedImage> result, std::string error);

    std::atomic<bool> done_{false};
    std::optional<DecodedImage> result_;
    std::string error_;
    BackgroundJob job_;  // in flight until finished
};

// Queued on a small shared pool of worker threads (so a burst of icons cannot spawn a
// thread each). Jobs still queued when the process exits end with an error.
std::shared_ptr<ImageDecodeJob> decodeImageAsync(std::vector<uint8_t> bytes, ImageLimits limits = {});

}  // namespace sky
