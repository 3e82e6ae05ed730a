/*
 * Names the platform kinds, opens addresses, counts vibrations and chooses the data folder.
 * openUrl records the address, then filters its scheme, and hands it to the system only outside
 * headless runs: a new tab in a browser build, xdg-open elsewhere.
 */
#include "engine/platform/Platform.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

#if !defined(__EMSCRIPTEN__)
extern char** environ;
#endif

namespace sky {

// Matches exact lower-case names, the same ones platformName returns; anything else, such as
// "iOS", gives nullopt.
std::optional<PlatformKind> parsePlatformKind(const std::string& s) {
    if (s == "android") return PlatformKind::Android;
    if (s == "ios") return PlatformKind::IOS;
    if (s == "desktop") return PlatformKind::Desktop;
    return std::nullopt;
}

const char* platformName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android:
            return "android";
        case PlatformKind::IOS:
            return "ios";
        default:
            return "desktop";
    }
}

Platform::Platform(Config config) : config_(std::move(config)) {}

namespace {
bool allowedScheme(const std::string& url) {
    std::string head = url.substr(0, 10);
    for (auto& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* s : {"http://", "https://", "market://"})
        if (head.rfind(s, 0) == 0) return true;
    return false;
}
}  // namespace

void Platform::openUrl(const std::string& url) {
    // Recorded before any check, so refused and headless calls also show in lastOpenedUrl().
    lastOpened_ = url;
    if (!allowedScheme(url)) {
        log::warning("OpenURL refused (not a web or store address): " + url);
        return;
    }
    log::info("OpenURL: " + url);
    if (config_.headless) return;
#if defined(__EMSCRIPTEN__)
    // In the browser the address opens in a new tab, cut off from this page.
    EM_ASM(
        {
            if (typeof window != 'undefined') window.open(UTF8ToString($0), '_blank', 'noopener');
        },
        url.c_str());
#else
    // The address is one argument to xdg-open: no shell ever sees it.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // Finds xdg-open on PATH and does not wait for it to end; a nonzero result means it could not
    // be started, not that the address failed to open.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        log::warning("OpenURL: xdg-open is not available");
        return;
    }
    // Reaped when it ends, so no finished opener lingers as a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
#endif
}

void Platform::vibrate() {
    // Only counts and logs; no device is driven.
    ++vibrations_;
    log::info("Vibrate");
}

// An unset or empty variable falls through to the next choice; with neither set, a folder named x
// becomes x-data in the working directory.
std::filesystem::path Platform::defaultDataDir(const std::string& folderName) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / folderName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / folderName;
    return std::filesystem::current_path() / (folderName + "-data");
}

}  // namespace sky
