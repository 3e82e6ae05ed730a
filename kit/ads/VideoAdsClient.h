#pragma once
// The sandbox client of the video-ad network: placements "video" and "rewardedVideo" that
// fill by themselves once the network has started; a show reports how the video ended.
#include <functional>
#include <string>

namespace sky::kit {

class AdSandbox;

class VideoAdsClient {
  public:
    enum class ShowResult { Finished, Skipped, Failed };

    explicit VideoAdsClient(AdSandbox& sandbox) : sandbox_(sandbox) {}

    // Phones only.
    bool isSupported() const;
    bool isInitialized() const { return initialized_; }
    // Starts the network; it reports itself initialised after the sandbox's start-up time.
    void initialize(const std::string& gameId, bool testMode);
    bool testMode() const { return testMode_; }

    bool isReady(const std::string& placement) const;
    // Not ready: the result is Failed (delivered next frame, like every result).
    void show(const std::string& placement, std::function<void(ShowResult)> onResult);

  private:
    AdSandbox& sandbox_;
    bool initializing_ = false;
    bool initialized_ = false;
    bool testMode_ = false;
};

}  // namespace sky::kit
