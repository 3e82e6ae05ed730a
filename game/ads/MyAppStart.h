#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdIds.h"

// Starts ironSource with our user id and reports the app's pauses to it.
class MyAppStart : public sky::Component {
    SKY_COMPONENT(MyAppStart)
  public:
    static std::string uniqueUserId;
    sky::Ref<AdIds> adidsObj;

    void onEnable() override;
    void onApplicationPause(bool paused) override;

  private:
    bool started_ = false;
};
