#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// Fades a black overlay in or out in about a second of game time, so a pause holds it.
// Fades do not stop one another: two on one image both write every frame.
class ImageFade : public sky::Component {
    SKY_COMPONENT(ImageFade)
  public:
    sky::Ref<sky::Image> img;

    void FadeImageIN();   // clear to black
    void FadeImageOut();  // black to clear
    sky::Routine FadeImage(bool fadeAway);

    void onEnable() override;

  private:
    bool activatedOnce_ = false;
};
