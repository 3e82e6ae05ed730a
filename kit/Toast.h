#pragma once
// A short text shown above the game for a few seconds, then gone ("Sorry! No Video
// Available"). Headless runs see it in the log as "Toast: TEXT".
#include <string>

#include "engine/core/Component.h"

namespace sky {
class Engine;
}

namespace sky::kit {

class Toast : public Component {
    SKY_COMPONENT(Toast)
  public:
    static constexpr float kDefaultSeconds = 2.5f;

    std::string text;
    float seconds = kDefaultSeconds;  // real time: a paused game still sees it go

    // Puts a toast in the active scene.
    static Toast& show(Engine& engine, const std::string& text, float seconds = kDefaultSeconds);

    void onUpdate() override;

  private:
    float shown_ = 0;
};

}  // namespace sky::kit
