#pragma once
#include "engine/core/Component.h"

// Sweeps a highlight from its start to its end position once every 5 s, in real time so
// it keeps shining on a paused screen.
class ShineAnimation : public sky::Component {
    SKY_COMPONENT(ShineAnimation)
  public:
    float x_Value = 0, y_Value = 0;            // end position
    float init_x_Value = 0, init_y_Value = 0;  // start position, jumped back to after a sweep

    // Back to the start position; the next sweep begins after a 2 s pause and its own 2 s lead-in.
    void InitialValue();

    void onEnable() override;

  private:
    void sweep(float lead);  // waits `lead` real seconds, then moves to the end over 1 s
    bool activatedOnce_ = false;
    int pending_ = 0;  // the sweep in flight: a second InitialValue replaces it, no second loop
};
