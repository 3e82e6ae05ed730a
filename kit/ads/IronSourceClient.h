#pragma once
// The sandbox ironSource client: interstitials that are loaded and shown, and rewarded
// videos that load by themselves and are either available or not.
#include <functional>
#include <string>

namespace sky::kit {

class AdSandbox;

struct IronSourceError {
    int code = 0;
    std::string description;
};

struct IronSourceInterstitialEvents {
    std::function<void()> ready;
    std::function<void(const IronSourceError&)> loadFailed;
    std::function<void()> showSucceeded;
    std::function<void(const IronSourceError&)> showFailed;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> rewarded;
};

struct IronSourceRewardedEvents {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(bool available)> availabilityChanged;
    std::function<void()> started;
    std::function<void()> ended;
    std::function<void(const std::string& placement, double amount)> rewarded;
    std::function<void(const IronSourceError&)> showFailed;
    std::function<void()> clicked;
};

class IronSourceClient {
  public:
    explicit IronSourceClient(AdSandbox& sandbox) : sandbox_(sandbox) {}

    // Without client-side callbacks the "rewarded" event never reaches the app.
    void setClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
    void setUserId(const std::string& id) { userId_ = id; }
    const std::string& userId() const { return userId_; }
    void init(const std::string& appKey);
    bool initialized() const { return initialized_; }
    void onApplicationPause(bool paused);
    bool paused() const { return paused_; }

    void setInterstitialEvents(IronSourceInterstitialEvents events) {
        interstitialEvents_ = std::move(events);
    }
    void loadInterstitial();
    bool isInterstitialReady() const;
    void showInterstitial();

    void setRewardedEvents(IronSourceRewardedEvents events) { rewardedEvents_ = std::move(events); }
    bool isRewardedVideoAvailable() const;
    void showRewardedVideo();
    // The sandbox tells the client when the rewarded fill is switched.
    void rewardedFillChanged();

  private:
    AdSandbox& sandbox_;
    bool clientSideCallbacks_ = false;
    bool initialized_ = false;
    bool paused_ = false;
    std::string userId_;
    bool interstitialLoaded_ = false, interstitialLoading_ = false;
    IronSourceInterstitialEvents interstitialEvents_;
    IronSourceRewardedEvents rewardedEvents_;
};

}  // namespace sky::kit
