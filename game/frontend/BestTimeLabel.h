#pragma once
#include "engine/core/Component.h"

// The second line of a career level's button in "Level Selection": "Best 1:12.4", or
// nothing while the level has no best time. Sits on the label it writes.
class BestTimeLabel : public sky::Component {
    SKY_COMPONENT(BestTimeLabel)
  public:
    int levelNumber = 0;

    void onStart() override;
};
