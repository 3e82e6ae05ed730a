#pragma once
// The sandbox ad service: the four networks' clients, their fill (which network has an ad
// of which kind to give), and the ads on screen. It lives as a component on the ads
// object, so it survives scene loads with it; the adapters find it in their own hierarchy.
//
// Every callback of every client is delivered on the main thread from this component's
// per-frame hook (or from an overlay's, when an ad ends), never from inside the call that
// caused it, so a caller never sees its own show come back re-entrantly.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdTypes.h"

namespace sky::kit {

class AdMobClient;
class AppLovinClient;
class IronSourceClient;
class VideoAdsClient;
class AdOverlay;

class AdSandbox : public Component {
    SKY_COMPONENT(AdSandbox)
  public:
    // Below the asset folder.
    std::string configFile = "config/ads.json";

    AdSandbox();
    ~AdSandbox() override;

    // Read on first use.
    const AdConfig& config();

    AdMobClient& admob() { return *admob_; }
    AppLovinClient& appLovin() { return *appLovin_; }
    IronSourceClient& ironSource() { return *ironSource_; }
    VideoAdsClient& videoAds() { return *videoAds_; }

    bool fill(AdNetwork network, AdKind kind);
    // False for a pair the network does not serve.
    bool setFill(AdNetwork network, AdKind kind, bool on);

    // How the network's next video ends; after it, videos finish again.
    void setNextVideoEnd(AdNetwork network, AdOutcome outcome);
    AdOutcome takeVideoEnd(AdNetwork network);

    // Runs fn on the main thread once `seconds` of real time have passed (0: the next
    // per-frame pass). Exceptions are logged and do not stop the other deliveries.
    void post(double seconds, std::function<void()> fn);
    // Puts a full-screen ad on screen as a child object (drawn above everything);
    // onEnd runs once when it leaves the screen.
    AdOverlay& present(AdNetwork network, AdKind kind, std::function<void(AdOutcome)> onEnd);
    // Closes the ad shown last; false when none is on screen.
    bool closeTop();
    std::vector<AdOverlay*> overlays() const;

    // Runs fn at the boundary the engine uses for component calls.
    void deliver(const char* what, const std::function<void()>& fn);

    // The sandbox on the root of from's hierarchy (the ads object), or nullptr.
    static AdSandbox* find(const Object& from);
    // Same; finding none is a scene error.
    static AdSandbox& require(const Object& from);

    void onUpdate() override;
    // Delivers every posted callback that is due, in the order posted.
    void deliverDue();

  private:
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> fn;
    };

    std::unique_ptr<AdConfig> config_;
    std::map<std::pair<AdNetwork, AdKind>, bool> fillOverrides_;
    std::map<AdNetwork, AdOutcome> nextEnd_;
    std::vector<Pending> pending_;
    uint64_t postCount_ = 0;
    std::unique_ptr<AdMobClient> admob_;
    std::unique_ptr<AppLovinClient> appLovin_;
    std::unique_ptr<IronSourceClient> ironSource_;
    std::unique_ptr<VideoAdsClient> videoAds_;
};

}  // namespace sky::kit
