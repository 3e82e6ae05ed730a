#pragma once
#include <string>

#include "engine/core/Component.h"

// The ad networks' ids. Set in the scene; a text the scene leaves empty is filled from
// assets/config/ads.json when the component is created, so test ids live in one file.
class AdIds : public sky::Component {
    SKY_COMPONENT(AdIds)
  public:
    std::string AdmobAppId;
    std::string AdmobBannerId;
    std::string AdmobInterstitialId;
    std::string AdmobRewardedVideoId;
    std::string VideoAdsId;
    std::string ironSourceID;

    void onCreate() override;
};
