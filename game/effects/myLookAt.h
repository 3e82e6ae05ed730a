#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Keeps a pointer arrow's forward axis on its target, world up as up. The modes re-aim it
// by writing `target`; a hidden arrow is not updated and keeps its last orientation.
class myLookAt : public sky::Component {
    SKY_COMPONENT(myLookAt)
  public:
    sky::Ref<sky::Object> target;

    void onUpdate() override;
};
