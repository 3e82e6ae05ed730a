#pragma once
// Runs a routine that must outlive the object that started it: the transformation's
// fade goes on after the bike it belongs to has been hidden. The host is a root object of
// its own, removed when the routine ends; a scene that unloads takes it along.
#include <string>

#include "engine/core/Component.h"

namespace takeoff {

class SequenceHost : public sky::Component {
    SKY_COMPONENT(SequenceHost)
  public:
    // Makes a host named `name` at the top of the active scene and starts `routine` on it.
    static sky::RoutineId run(sky::Engine& engine, const std::string& name, sky::Routine routine);

    void onUpdate() override;

  private:
    sky::RoutineId routine_ = 0;
};

}  // namespace takeoff
