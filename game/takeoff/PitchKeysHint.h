#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// On the flight canvas: the first time a flight panel shows on a machine with a keyboard,
// a line says which keys pitch the nose (as "Invert pitch" has them), for a few seconds.
// Up is the bike's throttle and the aircraft's nose-down, which surprises a new pilot.
// Stored once shown ("PitchKeysShown"), so it is not shown again.
class PitchKeysHint : public sky::Component {
    SKY_COMPONENT(PitchKeysHint)
  public:
    sky::Ref<sky::Object> hint;                 // its first text label carries the line
    std::vector<sky::Ref<sky::Object>> panels;  // the flight panels; one showing is a flight
    float showSeconds = 6;

    void onStart() override;
    void onUpdate() override;

  private:
    sky::Routine hideLater();
    bool done_ = false;
};
