#pragma once
#include "engine/core/Component.h"

// Hides its object on a phone: for what only a machine with a keyboard has a use for
// (the Keys panel's button).
class DesktopOnly : public sky::Component {
    SKY_COMPONENT(DesktopOnly)
  public:
    void onStart() override;
};
