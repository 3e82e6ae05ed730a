#pragma once
// A promotion window or list panel that buttons open and close from the scene file.
#include "engine/core/Component.h"

namespace sky::kit {

class PromoPanel : public Component {
    SKY_COMPONENT(PromoPanel)
  public:
    void Show();
    void Hide();
};

}  // namespace sky::kit
