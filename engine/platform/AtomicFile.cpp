/*
 * Writes bytes to a uniquely named temp file, syncs it, then renames it over the target, so the
 * target path changes only in that last step. A failure on the way is reported through `why`, and
 * a temp file that was created is removed again. The text overload passes its characters on as
 * bytes.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace sky {
namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        // A signal can interrupt the call before it writes anything, and a write may take only
        // part of the data, so the loop advances by n.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes, std::string* why) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail(why, ec.message());
    // Placed beside the target because a rename cannot cross filesystems.
    const fs::path temp = fs::path(path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter.fetch_add(1)));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(why, std::strerror(errno));
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Saved before close, which can overwrite errno.
    std::string error = ok ? std::string() : std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok) {
        fs::rename(temp, path, ec);
        if (!ec) return true;
        // Copied out first, since the remove below reuses ec.
        error = ec.message();
    }
    fs::remove(temp, ec);
    return fail(why, error);
}

bool writeFileAtomically(const fs::path& path, std::string_view text, std::string* why) {
    return writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                               why);
}

}  // namespace sky
