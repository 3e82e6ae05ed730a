#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace sky {

enum class PlatformKind { Android, IOS, Desktop };

std::optional<PlatformKind> parsePlatformKind(const std::string& s);
const char* platformName(PlatformKind kind);

// Services of the device the game runs on: identity, network, opening addresses,
// quitting, vibration, screen sleep, the app's store id and its data folder.
class Platform {
  public:
    struct Config {
        PlatformKind kind = PlatformKind::Android;  // the desktop player emulates a phone
        std::filesystem::path dataDir;
        std::string storeId;  // the game's own id in the app stores
        bool headless = true;
    };
    explicit Platform(Config config);

    PlatformKind kind() const { return config_.kind; }
    bool isAndroid() const { return config_.kind == PlatformKind::Android; }
    bool isIOS() const { return config_.kind == PlatformKind::IOS; }
    bool isPhone() const { return isAndroid() || isIOS(); }
    bool headless() const { return config_.headless; }

    bool networkReachable() const { return reachable_; }
    void setNetworkReachable(bool reachable) { reachable_ = reachable; }

    // Opens an address in the system's browser. Only http, https and market links are
    // opened, and never through a shell; headless runs only log the address.
    void openUrl(const std::string& url);
    const std::string& lastOpenedUrl() const { return lastOpened_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void vibrate();
    int vibrations() const { return vibrations_; }

    // -1 never sleeps.
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int v) { sleepTimeout_ = v; }

    const std::string& storeId() const { return config_.storeId; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }

    // $XDG_DATA_HOME/FOLDER, or ~/.local/share/FOLDER (the folder name is the game's).
    static std::filesystem::path defaultDataDir(const std::string& folderName);

  private:
    Config config_;
    bool reachable_ = true;
    bool quitRequested_ = false;
    int vibrations_ = 0;
    int sleepTimeout_ = -2;  // the platform's own default ("system setting")
    std::string lastOpened_;
};

}  // namespace sky
