// libFuzzer entry for the image decoder: every input must come back as an image within
// the limits or as a refusal with a reason, never as a crash or a sanitizer finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/platform/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sky::ImageLimits limits;
    limits.maxInputBytes = 2 * 1024 * 1024;
    limits.maxDimension = 2048;
    limits.maxOutputDimension = 512;
    std::string why;
    auto image = sky::decodeImage(std::span<const uint8_t>(data, size), limits, &why);
    if (image) {
        if (image->width < 1 || image->height < 1 || image->width > 512 || image->height > 512 ||
            image->rgba.size() != size_t(image->width) * size_t(image->height) * 4)
            std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
