/*
 * Declares a component that shows ironSource interstitials and hands the request to a linked
 * AppLovinAdapter when none is ready; started_ limits its setup to one run.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class AppLovinAdapter;

namespace sky::kit {
class IronSourceClient;
}

// ironSource interstitials, falling back to AppLovin's.
class IronSourceInterstitialAdapter : public sky::Component {
    SKY_COMPONENT(IronSourceInterstitialAdapter)
  public:
    sky::Ref<AppLovinAdapter> applovinController;

    void ShowInterstitial();

    void onEnable() override;

  private:
    sky::kit::IronSourceClient& client();
    bool started_ = false;
};
