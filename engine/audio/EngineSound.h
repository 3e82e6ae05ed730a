#pragma once
// The hum of a vehicle's engine: its pitch rises with the speed of the object's body, from
// idle at rest to the top note at `topSpeed`. Heard while the object is shown.
#include <memory>

#include "engine/audio/EngineTone.h"
#include "engine/core/Component.h"

namespace sky {

class EngineSound : public Component {
    SKY_COMPONENT(EngineSound)
  public:
    float topSpeed = 30;  // metres per second for the top note
    float volume = 0.35f;

    const EngineTone& tone() const { return *tone_; }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;
    void onUpdate() override;

  private:
    void stopVoice();
    std::shared_ptr<EngineTone> tone_ = std::make_shared<EngineTone>();
    long voice_ = -1;
    float heardVolume_ = -1;
};

}  // namespace sky
