#include "engine/platform/ImageDecode.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace sky {
namespace {

enum class Format { Unknown, Png, Jpeg };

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

// stb refuses huge PNG headers itself with a vague "too large"; reading IHDR here gives
// the real dimensions for the reason text.
bool checkPngHeader(std::span<const uint8_t> b, int maxDim, std::string* why) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return fail(why, "broken PNG header");
    uint32_t w = readBe32(b.data() + 16);
    uint32_t h = readBe32(b.data() + 20);
    if (w == 0 || h == 0) return fail(why, "empty image " + sizeText(w, h));
    if (w > uint32_t(maxDim) || h > uint32_t(maxDim))
        return fail(why,
                    "image dimensions " + sizeText(w, h) + " over the limit of " + std::to_string(maxDim));
    return true;
}

// stb fills a JPEG cut short with grey instead of failing. A complete file has an
// end-of-image marker after its last start-of-scan marker (entropy data cannot contain
// either, since 0xFF bytes are stuffed there).
bool jpegLooksComplete(std::span<const uint8_t> b) {
    size_t lastScan = 0;
    for (size_t i = b.size(); i-- > 1;) {
        if (b[i - 1] == 0xFF && b[i] == 0xDA) {
            lastScan = i;
            break;
        }
    }
    if (lastScan == 0) return false;
    for (size_t i = lastScan + 1; i + 1 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xD9) return true;
    }
    return false;
}

}  // namespace

std::optional<DecodedImage> decodeImage(std::span<const uint8_t> bytes, ImageLimits limits,
                                        std::string* why) {
    if (bytes.empty()) return reject(why, "no image data");
    size_t maxInput = std::min<size_t>(limits.maxInputBytes, INT_MAX);
    if (bytes.size() > maxInput)
        return reject(why, "image file too large (" + std::to_string(bytes.size()) + " bytes)");
    Format format = sniff(bytes);
    if (format == Format::Unknown) return reject(why, "not a PNG or JPEG image");
    int maxDim = std::max(limits.maxDimension, 1);
    if (format == Format::Png && !checkPngHeader(bytes, maxDim, why)) return std::nullopt;

    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return reject(why, std::string("unreadable image header: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > maxDim || h > maxDim)
        return reject(why,
                      "image dimensions " + sizeText(w, h) + " over the limit of " + std::to_string(maxDim));
    if (format == Format::Jpeg && !jpegLooksComplete(bytes)) return reject(why, "truncated JPEG");

    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &channels, 4);
    if (!pixels) return reject(why, std::string("image does not decode: ") + stbi_failure_reason());
    std::optional<DecodedImage> out;
    if (dw == w && dh == h) {
        try {
            out.emplace();
            out->width = dw;
            out->height = dh;
            out->rgba.assign(pixels, pixels + size_t(dw) * size_t(dh) * 4);
        } catch (...) {
            out.reset();
            fail(why, "out of memory decoding image");
        }
    } else {
        fail(why, "image size changed while decoding");
    }
    stbi_image_free(pixels);
    return out;
}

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
    done_.store(true, std::memory_order_release);
    job_.end();
}

// Two workers are plenty for icons; they only touch their own job and stb (whose error
// text is thread-local).
class ImageDecodePool {
  public:
    static ImageDecodePool& shared() {
        static ImageDecodePool pool;
        return pool;
    }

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
        queue_.push_back(Task{std::move(job), std::move(bytes), limits});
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
                if (stop_) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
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
    ImageDecodePool::shared().push(job, std::move(bytes), limits);
    return job;
}

}  // namespace sky
