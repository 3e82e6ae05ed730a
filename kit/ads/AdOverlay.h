#pragma once
// One ad on screen: a full-screen panel with a close button. A video plays for a few
// seconds of real time (the game may be paused beneath it) and then ends by itself.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "kit/ads/AdTypes.h"

namespace sky::kit {

class AdOverlay : public Component {
    SKY_COMPONENT(AdOverlay)
  public:
    std::string network;
    std::string kind;
    bool video = false;
    float length = 0;  // real seconds until a video ends
    float played = 0;
    AdOutcome outcome = AdOutcome::Closed;  // how a video will end by itself
    std::function<void(AdOutcome)> onEnd;

    // The close button: an interstitial closes, a video that is still playing is skipped.
    void Close();
    bool ended() const { return ended_; }

    void onUpdate() override;

  private:
    void end(AdOutcome how);
    bool ended_ = false;
};

}  // namespace sky::kit
