#pragma once
// The PNG and JPEG readers behind decodeImage. Each checks the declared dimensions
// against maxDimension before it allocates a single pixel row.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/platform/ImageDecode.h"

namespace sky::detail {

std::optional<DecodedImage> decodePng(std::span<const uint8_t> bytes, int maxDimension, std::string& why);
// `shrinkTo` > 0 lets the reader drop resolution while decoding (down to no less than
// shrinkTo on the longer side); the caller scales the rest of the way.
std::optional<DecodedImage> decodeJpeg(std::span<const uint8_t> bytes, int maxDimension, int shrinkTo,
                                       std::string& why);

}  // namespace sky::detail
