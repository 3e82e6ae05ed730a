#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "engine/platform/ImageCodecs.h"

namespace sky::detail {
namespace {

// Everything the callbacks touch lives here, outside the frame that calls setjmp, so a
// longjmp out of the library leaves nothing half-destroyed.
struct PngRead {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
    std::string why;
    std::optional<DecodedImage> image;
    std::unique_ptr<png_bytep[]> rows;
};

void onError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    r->why = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // warnings change nothing we keep

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (length > r->bytes.size() - r->offset) png_error(png, "file ends early");
    std::memcpy(out, r->bytes.data() + r->offset, length);
    r->offset += length;
}

// Returns false with r.why set; r.image holds the pixels on success.
bool run(PngRead& r, int maxDimension) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (!png) return (r.why = "out of memory"), false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return (r.why = "out of memory"), false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        r.image.reset();
        return false;
    }
    png_set_read_fn(png, &r, readFromMemory);
    png_set_user_limits(png, png_uint_32(maxDimension), png_uint_32(maxDimension));
    // Bounds on what ancillary chunks (text, profiles) may cost: icons need none of them.
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, 1024 * 1024);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    if (w == 0 || h == 0 || w > png_uint_32(maxDimension) || h > png_uint_32(maxDimension))
        png_error(png, "image dimensions over the limit");
    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected pixel layout");

    bool allocated = true;
    try {
        r.image.emplace();
        r.image->width = int(w);
        r.image->height = int(h);
        r.image->rgba.resize(size_t(w) * h * 4);
        r.rows.reset(new png_bytep[h]);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = r.image->rgba.data() + size_t(y) * w * 4;
    png_read_image(png, r.rows.get());
    // What follows the pixels (text, time) is not read: a damaged tail costs no icon.
    png_destroy_read_struct(&png, &info, nullptr);
    r.rows.reset();
    return true;
}

}  // namespace

std::optional<DecodedImage> decodePng(std::span<const uint8_t> bytes, int maxDimension, std::string& why) {
    PngRead r;
    r.bytes = bytes;
    if (!run(r, maxDimension)) {
        why = "image does not decode: " + r.why;
        return std::nullopt;
    }
    return std::move(r.image);
}

}  // namespace sky::detail
