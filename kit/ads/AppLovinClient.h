#pragma once
// The sandbox AppLovin client. Every event reaches the game as one text message, sent to
// an operation of the scene object named as the receiver (the object is looked up by name
// when the message is delivered). A reward reads "REWARDAPPROVEDINFO|AMOUNT|CURRENCY".
#include <string>

namespace sky::kit {

class AdSandbox;

class AppLovinClient {
  public:
    // The message texts the sandbox sends.
    static constexpr const char* InterstitialLoaded = "INTERSTITIAL_LOADED";
    static constexpr const char* InterstitialLoadFailed = "INTERSTITIAL_LOAD_FAILED";
    static constexpr const char* InterstitialShown = "INTERSTITIAL_SHOWN";
    static constexpr const char* InterstitialHidden = "INTERSTITIAL_HIDDEN";
    static constexpr const char* RewardedLoaded = "REWARDED_LOADED";
    static constexpr const char* RewardedLoadFailed = "REWARDED_LOAD_FAILED";
    static constexpr const char* RewardedShown = "REWARDED_SHOWN";
    static constexpr const char* RewardApproved = "REWARDAPPROVEDINFO";
    static constexpr const char* RewardRejected = "REWARD_REJECTED";
    static constexpr const char* RewardedPlaybackFailed = "REWARDED_PLAYBACK_FAILED";
    static constexpr const char* RewardedHidden = "REWARDED_HIDDEN";
    static constexpr const char* BannerShown = "BANNER_SHOWN";

    explicit AppLovinClient(AdSandbox& sandbox) : sandbox_(sandbox) {}

    // The key is kept, never logged; initialize() checks it.
    void setSdkKey(const std::string& key) { sdkKey_ = key; }
    void initialize();
    bool initialized() const { return initialized_; }
    void setEventReceiver(const std::string& objectName, const std::string& operation);
    void setRewardedUserName(const std::string& name) { userName_ = name; }
    const std::string& rewardedUserName() const { return userName_; }

    void preloadInterstitial();
    bool hasPreloadedInterstitial() const;
    void showInterstitial();

    void loadRewarded();
    bool isRewardedReady() const;
    bool rewardedLoading() const { return rewardedLoading_; }
    void showRewarded();

    // x -10000 is the centre, y -50000 the bottom.
    void showBanner(float x, float y);

    // Sends a message to the receiver on the next frame (also how tests feed odd ones).
    void sendMessage(const std::string& text);

  private:
    void deliver(const std::string& text);

    AdSandbox& sandbox_;
    std::string sdkKey_;
    bool initialized_ = false;
    std::string receiverObject_, receiverOp_;
    std::string userName_;
    bool interstitialLoaded_ = false, interstitialLoading_ = false;
    bool rewardedLoaded_ = false, rewardedLoading_ = false;
    bool warnedNoReceiver_ = false;
};

}  // namespace sky::kit
