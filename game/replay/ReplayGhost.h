#pragma once
// The best run of the career level being played, riding beside the player: the poses its
// recording kept, interpolated at the ride's own fixed step, drawn see-through. It is only
// a picture (no body, no collider), so the level plays the same with it or without it.
#include <vector>

#include "engine/core/Component.h"
#include "game/replay/RideRecord.h"

namespace sky::game {

class ReplayGhost : public Component {
    SKY_COMPONENT(ReplayGhost)
  public:
    // Builds the ghost of `best` in the running scene, its step 0 being `startFixedTime`
    // (the fixed time at which the scene came in). Hidden while "ShowGhost" is 0.
    static Object* spawn(Engine& engine, const RideRecord& best, double startFixedTime);

    void onUpdate() override;

  private:
    std::vector<RideRecord::GhostPose> poses_;
    double startFixedTime_ = 0;
    Object *bike_ = nullptr, *aircraft_ = nullptr, *helicopter_ = nullptr;
};

}  // namespace sky::game
