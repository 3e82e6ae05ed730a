/*
 * Turns PNG or JPEG bytes into RGBA pixels, either on the calling thread or through a pool of
 * workers. decodeImage picks the format from the leading bytes, checks the declared size, hands
 * the data to the matching codec and, if asked, averages the result down to the output limit.
 * decodeImageAsync queues the same work, and the outcome is published through
 * ImageDecodeJob::finish. Pushing threads and workers share the queue and the stop flag under the
 * pool's mutex; a job's result may be read only once its done flag is set.
 */
#include "engine/platform/ImageDecode.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "engine/platform/ImageCodecs.h"

namespace sky {
namespace {

enum class Format { Unknown, Png, Jpeg };

// Goes by content, so a wrong file extension does not matter; the length tests come first so short
// input is not read past its end.
Format sniff(std::span<const uint8_t> b) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return Format::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

uint32_t readBe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

std::optional<DecodedImage> reject(std::string* why, std::string text) {
    fail(why, std::move(text));
    return std::nullopt;
}

std::string sizeText(uint64_t w, uint64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

bool checkDimensions(uint64_t w, uint64_t h, int maxDim, std::string* why) {
    if (w == 0 || h == 0) return fail(why, "empty image " + sizeText(w, h));
    if (w > uint64_t(maxDim) || h > uint64_t(maxDim))
        return fail(why,
                    "image dimensions " + sizeText(w, h) + " over the limit of " + std::to_string(maxDim));
    return true;
}

// The dimensions a file declares, read before a decoder sees it, so the reason for a
// refusal names them.
bool checkPngHeader(std::span<const uint8_t> b, int maxDim, std::string* why) {
    // The 8-byte signature and a 4-byte chunk length come before the type at offset 12; width and
    // height follow at 16 and 20, hence the minimum of 24 bytes.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return fail(why, "broken PNG header");
    return checkDimensions(readBe32(b.data() + 16), readBe32(b.data() + 20), maxDim, why);
}

// Walks the marker segments up to the first frame header. A file without one is left to
// the decoder to refuse.
bool checkJpegHeader(std::span<const uint8_t> b, int maxDim, std::string* why) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        // Here and below, returning true without a frame means only that no size was found to
        // object to; the decoder still makes its own check.
        if (b[i] != 0xFF) return true;
        uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return true;  // scan or end before any frame
        size_t length = (size_t(b[i + 2]) << 8) | b[i + 3];
        // C0 to CF are frame headers except C4, C8 and CC, which carry tables or are reserved.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The height sits at i + 5 and the width at i + 7, after the length and the sample
            // precision, so nine bytes from i must exist.
            if (length < 7 || i + 9 > b.size()) return true;
            uint32_t h = (uint32_t(b[i + 5]) << 8) | b[i + 6];
            uint32_t w = (uint32_t(b[i + 7]) << 8) | b[i + 8];
            return checkDimensions(w, h, maxDim, why);
        }
        // The length includes its own two bytes, so less than 2 is malformed; a length of 16 moves
        // i on by 18.
        if (length < 2) return true;
        i += 2 + length;
    }
    return true;
}

// Area average in premultiplied alpha, so transparent pixels lend no colour to edges.
DecodedImage shrink(const DecodedImage& in, int maxSide) {
    int longer = std::max(in.width, in.height);
    DecodedImage out;
    // For 1000x300 and a maxSide of 256 this gives 256x76; a very thin image keeps at least one
    // pixel.
    out.width = std::max(1, int(int64_t(in.width) * maxSide / longer));
    out.height = std::max(1, int(int64_t(in.height) * maxSide / longer));
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (int oy = 0; oy < out.height; ++oy) {
        // Each output row averages source rows y0 up to but not including y1: 5 rows into 2 gives
        // 0-1 and 2-4, with no gap or overlap.
        int y0 = int(int64_t(oy) * in.height / out.height);
        int y1 = std::max(y0 + 1, int(int64_t(oy + 1) * in.height / out.height));
        for (int ox = 0; ox < out.width; ++ox) {
            int x0 = int(int64_t(ox) * in.width / out.width);
            int x1 = std::max(x0 + 1, int(int64_t(ox + 1) * in.width / out.width));
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int y = y0; y < y1; ++y) {
                const uint8_t* p = &in.rgba[(size_t(y) * in.width + x0) * 4];
                for (int x = x0; x < x1; ++x, p += 4) {
                    // Colour is weighted by alpha: an opaque red pixel averaged with a transparent
                    // one gives alpha 128 and keeps red at 255 instead of darkening.
                    r += uint64_t(p[0]) * p[3];
                    g += uint64_t(p[1]) * p[3];
                    b += uint64_t(p[2]) * p[3];
                    a += p[3];
                }
            }
            uint64_t n = uint64_t(x1 - x0) * (y1 - y0);
            uint8_t* q = &out.rgba[(size_t(oy) * out.width + ox) * 4];
            q[3] = uint8_t((a + n / 2) / n);
            // A fully transparent block has no weight to divide by.
            if (a == 0) {
                q[0] = q[1] = q[2] = 0;
            } else {
                q[0] = uint8_t((r + a / 2) / a);
                q[1] = uint8_t((g + a / 2) / a);
                q[2] = uint8_t((b + a / 2) / a);
            }
        }
    }
    return out;
}

}  // namespace

std::optional<DecodedImage> decodeImage(std::span<const uint8_t> bytes, ImageLimits limits,
                                        std::string* why) {
    if (bytes.empty()) return reject(why, "no image data");
    if (bytes.size() > limits.maxInputBytes)
        return reject(why, "image file too large (" + std::to_string(bytes.size()) + " bytes)");
    Format format = sniff(bytes);
    if (format == Format::Unknown) return reject(why, "not a PNG or JPEG image");
    int maxDim = std::max(limits.maxDimension, 1);
    int maxOut = limits.maxOutputDimension > 0 ? std::min(limits.maxOutputDimension, maxDim) : 0;
    std::string reason;
    std::optional<DecodedImage> image;
    if (format == Format::Png) {
        if (!checkPngHeader(bytes, maxDim, why)) return std::nullopt;
        image = detail::decodePng(bytes, maxDim, reason);
    } else {
        if (!checkJpegHeader(bytes, maxDim, why)) return std::nullopt;
        image = detail::decodeJpeg(bytes, maxDim, maxOut, reason);
    }
    if (!image) return reject(why, reason.empty() ? "image does not decode" : reason);
    // A PNG arrives at full size and the JPEG reader may stop above maxOut, so either can need
    // this step.
    if (maxOut > 0 && std::max(image->width, image->height) > maxOut) {
        try {
            image = shrink(*image, maxOut);
        } catch (const std::bad_alloc&) {
            return reject(why, "out of memory scaling image");
        }
    }
    return image;
}

// Returns a shared empty value until done, because a worker may still be writing result_.
const std::optional<DecodedImage>& ImageDecodeJob::result() const {
    static const std::optional<DecodedImage> none;
    return done() ? result_ : none;
}

const std::string& ImageDecodeJob::error() const {
    static const std::string none;
    return done() ? error_ : none;
}

void ImageDecodeJob::finish(std::optional<DecodedImage> result, std::string error) {
    result_ = std::move(result);
    error_ =
        result_ ? std::string() : (error.empty() ? std::string("image does not decode") : std::move(error));
    // The release store comes after both writes and pairs with the acquire in done(), so a poller
    // that sees true also sees them.
    done_.store(true, std::memory_order_release);
    job_.end();
}

// Two workers are plenty for icons; each decode has its own decoder state.
class ImageDecodePool {
  public:
    static ImageDecodePool& shared() {
        static ImageDecodePool pool;
        return pool;
    }

    // Lets running decodes finish, then fails what is still queued. Once stop_ is set push adds no
    // tasks, and after the joins no worker remains, so the queue is read without the lock.
    ~ImageDecodePool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
        for (auto& task : queue_) task.job->finish(std::nullopt, "image decode cancelled");
    }

    void push(std::shared_ptr<ImageDecodeJob> job, std::vector<uint8_t> bytes, ImageLimits limits) {
        std::lock_guard lock(mutex_);
        if (stop_) {
            job->finish(std::nullopt, "image decode cancelled");
            return;
        }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // No threads in this build: the decode runs at once; the caller still polls the job.
        std::string why;
        auto image = decodeImage(bytes, limits, &why);
        job->finish(std::move(image), std::move(why));
        return;
#endif
        queue_.push_back(Task{std::move(job), std::move(bytes), limits});
        // Workers start on demand: the first push starts one, the second another, and later ones
        // only queue.
        if (workers_.size() < kWorkers) workers_.emplace_back([this] { run(); });
        wake_.notify_one();
    }

  private:
    static constexpr size_t kWorkers = 2;
    struct Task {
        std::shared_ptr<ImageDecodeJob> job;
        std::vector<uint8_t> bytes;
        ImageLimits limits;
    };

    void run() {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                // Stopping wins over queued work, which the destructor then ends.
                if (stop_) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            // Decoding runs outside the lock, so the other worker and push are not held up.
            std::string why;
            auto image = decodeImage(task.bytes, task.limits, &why);
            task.job->finish(std::move(image), std::move(why));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::thread> workers_;
    bool stop_ = false;
};

std::shared_ptr<ImageDecodeJob> decodeImageAsync(std::vector<uint8_t> bytes, ImageLimits limits) {
    auto job = std::make_shared<ImageDecodeJob>();
    // The queue holds its own reference, so the caller may drop the job before it is done.
    ImageDecodePool::shared().push(job, std::move(bytes), limits);
    return job;
}

}  // namespace sky
