/*
 * Keeps one descriptor and a set of numbered icons in a crosspromo folder, with file names built
 * from the cleaned prefix and an index. Reads go through readBounded, which caps the size, and
 * writes go through writeFileAtomically. An icon becomes a sprite either directly in loadSprite or
 * by decodeAsync followed by spriteFrom. Failed reads come back as nullopt or null, with the
 * reason in why when the caller passes one.
 */
#include "kit/promo/CrossPromoCache.h"

#include <sys/stat.h>
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sky::kit {
namespace {

namespace fs = std::filesystem;

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// Reads a cache file of ours: a regular file, not a link or a pipe someone put there
// (checked on the open descriptor, so nothing can be swapped in between), and bounded.
template <class Out>
bool readBounded(const fs::path& path, size_t maxBytes, Out& out, std::string* why) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. O_NONBLOCK
    // keeps the open of a pipe with no writer from waiting, so fstat below gets the chance to turn
    // it down.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The comma expression records the reason first and then yields false as the return value.
    if (fd < 0) return setWhy(why, errno == ENOENT ? "no such file" : std::strerror(errno)), false;
    // Closes the descriptor on every way out below, including an exception while out grows.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return setWhy(why, "not a regular file"), false;
    if (size_t(st.st_size) > maxBytes)
        return setWhy(why, "file too large (" + std::to_string(st.st_size) + " bytes)"), false;
    out.clear();
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arriving before any data is a reason to retry, not a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return setWhy(why, "cannot read the file"), false;
        if (n == 0) break;
        // The file may have grown since fstat.
        if (out.size() + size_t(n) > maxBytes) return setWhy(why, "file too large"), false;
        out.insert(out.end(), buf, buf + n);
    }
    return true;
}

// "<prefix>-icon-<n>.img" -> n, or -1 for any other name.
int iconIndexOf(const std::string& name, const std::string& stem) {
    if (name.rfind(stem, 0) != 0) return -1;
    std::string rest = name.substr(stem.size());
    auto dot = rest.find(".img");
    // The digits must be followed by .img and nothing more, so "3.img.tmp-x" is refused. At most
    // nine digits pass, which keeps n at 999999999 or less, within a 32-bit int.
    if (dot == std::string::npos || dot == 0 || dot + 4 != rest.size() || dot > 9) return -1;
    int n = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return -1;
        n = n * 10 + (rest[i] - '0');
    }
    return n;
}

}  // namespace

CrossPromoCache::CrossPromoCache(fs::path dataDir, std::string_view prefix) {
    for (char c : prefix) {
        // Capitals are replaced, not lowered: "My App" becomes "_y__pp".
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        prefix_ += ok ? c : '_';
    }
    // Only an empty argument gets here, since a refused character still adds a '_'.
    if (prefix_.empty()) prefix_ = "promo";
    folder_ = std::move(dataDir) / "crosspromo";
}

fs::path CrossPromoCache::descriptorPath() const {
    return folder_ / (prefix_ + "-descriptor.json");
}

bool CrossPromoCache::descriptorExists() const {
    // With an error_code, a failed lookup gives false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(descriptorPath(), ec);
}

fs::path CrossPromoCache::imagePath(int index) const {
    if (index < 0) return {};
    return folder_ / (prefix_ + "-icon-" + std::to_string(index) + ".img");
}

bool CrossPromoCache::imageExists(int index) const {
    std::error_code ec;
    return index >= 0 && fs::is_regular_file(imagePath(index), ec);
}

std::optional<std::string> CrossPromoCache::readDescriptor(std::string* why) const {
    std::string text;
    if (!readBounded(descriptorPath(), kMaxDescriptorBytes, text, why)) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> CrossPromoCache::readImage(int index, std::string* why) const {
    if (index < 0) return setWhy(why, "negative index"), std::nullopt;
    std::vector<uint8_t> bytes;
    if (!readBounded(imagePath(index), kMaxIconBytes, bytes, why)) return std::nullopt;
    return bytes;
}

bool CrossPromoCache::writeDescriptor(std::string_view text, std::string* why) const {
    auto* p = reinterpret_cast<const uint8_t*>(text.data());
    return writeFileAtomic(descriptorPath(), std::span<const uint8_t>(p, text.size()), why);
}

bool CrossPromoCache::writeImage(int index, std::span<const uint8_t> bytes, std::string* why) const {
    if (index < 0) return setWhy(why, "negative index"), false;
    return writeFileAtomic(imagePath(index), bytes, why);
}

bool CrossPromoCache::removeImage(int index) const {
    if (index < 0) return false;
    std::error_code ec;
    // False covers both a file that was not there and one that could not be removed.
    return fs::remove(imagePath(index), ec);
}

int CrossPromoCache::removeImagesFrom(int firstIndex) const {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) return 0;
    const std::string stem = prefix_ + "-icon-";
    // Collected first and removed after the walk, because the standard leaves it open whether a
    // directory iterator notices changes made while it runs.
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        std::string name = entry.path().filename().string();
        // With prefix "promo", "promo-icon-12.img" gives 12. "promo-icon-12.img.tmp-x" gives -1
        // and is caught by the leftover test instead, which wants nothing but digits between the
        // stem and ".img.tmp-".
        int index = iconIndexOf(name, stem);
        // Only this component's own temp files: another prefix may start with ours.
        bool leftoverTemp = (name.rfind(prefix_ + "-descriptor.json.tmp-", 0) == 0 ||
                             (name.rfind(stem, 0) == 0 && name.find(".img.tmp-") != std::string::npos &&
                              name.find_first_not_of("0123456789", stem.size()) == name.find(".img.tmp-")));
        // A firstIndex of 3 keeps icons 0 to 2, while leftovers go whatever their index. The index
        // >= 0 test matters when firstIndex is negative: unrelated files read as -1 and would
        // otherwise be removed too.
        if ((index >= 0 && index >= firstIndex) || leftoverTemp) doomed.push_back(entry.path());
    }
    int removed = 0;
    for (auto& p : doomed)
        if (fs::remove(p, ec)) ++removed;
    return removed;
}

std::string CrossPromoCache::spriteName(int index) const {
    return prefix_ + "-icon-" + std::to_string(index);
}

SpriteRef CrossPromoCache::loadSprite(int index, std::string* why) const {
    auto bytes = readImage(index, why);
    if (!bytes) return nullptr;
    auto image = decodeImage(*bytes, iconLimits(), why);
    if (!image) return nullptr;
    return spriteFrom(index, std::move(*image));
}

std::shared_ptr<ImageDecodeJob> CrossPromoCache::decodeAsync(int index, std::string* why) const {
    auto bytes = readImage(index, why);
    if (!bytes) return nullptr;
    // The file has been read on the calling thread by now; the bytes move into the job and only
    // the decoding is left to it.
    return decodeImageAsync(std::move(*bytes), iconLimits());
}

// Takes the image by value so that its pixels can be moved into the sprite, not copied.
SpriteRef CrossPromoCache::spriteFrom(int index, DecodedImage image) const {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = spriteName(index);
    sprite->width = image.width;
    sprite->height = image.height;
    sprite->rgba = std::move(image.rgba);
    return sprite;
}

bool CrossPromoCache::writeFileAtomic(const fs::path& path, std::span<const uint8_t> bytes,
                                      std::string* why) {
    return writeFileAtomically(path, bytes, why);
}

}  // namespace sky::kit
