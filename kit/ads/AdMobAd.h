#pragma once
// One AdMob ad object: an interstitial, a banner or the rewarded video. Loads answer
// after the sandbox's load time with loaded or failed-to-load; an ad is ready while it is
// loaded and its network/kind still has fill.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"

namespace sky::kit {

class AdSandbox;

enum class AdMobFormat { Interstitial, Rewarded, Banner };

// A default ad request.
struct AdMobRequest {
    bool built = false;
};

struct AdMobEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> started;                                         // rewarded video only
    std::function<void(double amount, const std::string& type)> rewarded;  // rewarded video only
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

class AdMobAd : public std::enable_shared_from_this<AdMobAd> {
  public:
    AdMobAd(AdSandbox& sandbox, AdMobFormat format, std::string unitId, int position);

    AdMobEvents events;

    // The rewarded video takes its unit id with every load; the others keep theirs.
    void load(const AdMobRequest& request, const std::string& unitId = {});
    bool isLoaded() const;
    // Does nothing (but say so) when nothing is loaded.
    void show();
    void hide();  // banner
    // Forgets the loaded ad and any load under way; an ad already on screen plays on.
    void destroy();
    void setPosition(int position);

    AdMobFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    int position() const { return position_; }
    bool visible() const { return visible_; }
    bool loading() const { return loading_; }
    // "loaded", "loading", "empty" or "destroyed", for the driver.
    std::string state() const;

  private:
    AdSandbox* sandbox() const;
    void finishLoad(uint64_t serial);
    void call(const std::function<void()>& fn);

    Handle<AdSandbox> sandbox_;
    AdMobFormat format_;
    std::string unitId_;
    int position_;
    bool loaded_ = false;
    bool loading_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
    uint64_t serial_ = 0;
};

}  // namespace sky::kit
