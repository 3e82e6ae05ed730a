#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
//
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <new>
#include <vector>

#include "engine/platform/ImageCodecs.h"

namespace sky::detail {
namespace {

// A progressive file may repeat scans without end; real ones have a handful.
constexpr int kMaxScans = 100;
// Working memory the library may take beyond the output rows (coefficients of a
// progressive file): enough for the largest image allowed, never more.
constexpr long kMaxWorkingMemory = 96L * 1024 * 1024;

struct JpegRead {
    jpeg_error_mgr err{};
    jpeg_progress_mgr progress{};
    jmp_buf jump{};
    std::string why;
    std::optional<DecodedImage> image;
};

JpegRead& readOf(j_common_ptr cinfo) {
    return *static_cast<JpegRead*>(cinfo->client_data);
}

void onError(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    readOf(cinfo).why = text;
    std::longjmp(readOf(cinfo).jump, 1);
}

// The library carries on after a warning; a file that ends early it would fill with grey,
// which is a broken download, not an icon.
void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
        readOf(cinfo).why = "truncated JPEG";
        std::longjmp(readOf(cinfo).jump, 1);
    }
    cinfo->err->num_warnings++;
}

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        readOf(cinfo).why = "too many scans";
        std::longjmp(readOf(cinfo).jump, 1);
    }
}

bool run(JpegRead& r, jpeg_decompress_struct& cinfo, std::span<const uint8_t> bytes, int maxDimension,
         int shrinkTo) {
    cinfo.err = jpeg_std_error(&r.err);
    r.err.error_exit = onError;
    r.err.emit_message = onMessage;
    cinfo.client_data = &r;
    if (setjmp(r.jump)) {
        jpeg_destroy_decompress(&cinfo);
        r.image.reset();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxWorkingMemory;
    r.progress.progress_monitor = onProgress;
    cinfo.progress = &r.progress;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > JDIMENSION(maxDimension) ||
        cinfo.image_height > JDIMENSION(maxDimension)) {
        r.why = "image dimensions " + std::to_string(cinfo.image_width) + "x" +
                std::to_string(cinfo.image_height) + " over the limit of " + std::to_string(maxDimension);
        std::longjmp(r.jump, 1);
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        r.why = "CMYK JPEG not supported";
        std::longjmp(r.jump, 1);
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    // Scaling in the transform is nearly free; stop while the result is still at least
    // as big as wanted so the final resampling keeps detail.
    if (shrinkTo > 0) {
        JDIMENSION longer = std::max(cinfo.image_width, cinfo.image_height);
        unsigned denom = 1;
        while (denom < 8 && longer / (denom * 2) >= JDIMENSION(shrinkTo)) denom *= 2;
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
    }
    jpeg_start_decompress(&cinfo);
    JDIMENSION w = cinfo.output_width, h = cinfo.output_height;
    if (cinfo.output_components != 4 || w == 0 || h == 0) {
        r.why = "unexpected pixel layout";
        std::longjmp(r.jump, 1);
    }
    bool allocated = true;
    try {
        r.image.emplace();
        r.image->width = int(w);
        r.image->height = int(h);
        r.image->rgba.resize(size_t(w) * h * 4);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) {
        r.why = "out of memory";
        std::longjmp(r.jump, 1);
    }
    while (cinfo.output_scanline < h) {
        JSAMPROW row = r.image->rgba.data() + size_t(cinfo.output_scanline) * w * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            r.why = "truncated JPEG";
            std::longjmp(r.jump, 1);
        }
    }
    // What follows the last scan (markers, padding) is not read: a damaged tail costs no icon.
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

std::optional<DecodedImage> decodeJpeg(std::span<const uint8_t> bytes, int maxDimension, int shrinkTo,
                                       std::string& why) {
    JpegRead r;
    jpeg_decompress_struct cinfo{};
    if (!run(r, cinfo, bytes, maxDimension, shrinkTo)) {
        why = r.why.rfind("truncated", 0) == 0 || r.why.rfind("image dimensions", 0) == 0 ||
                      r.why.rfind("CMYK", 0) == 0
                  ? r.why
                  : "image does not decode: " + r.why;
        return std::nullopt;
    }
    return std::move(r.image);
}

}  // namespace sky::detail
