#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// The full-screen black overlay. Its first showing fades the screen in from black over
// 1.25 s; FadeIn fades either way over any length. Steps are game time, so a pause holds it.
class FadeInFadeOutScren : public sky::Component {
    SKY_COMPONENT(FadeInFadeOutScren)
  public:
    static sky::Ref<FadeInFadeOutScren> Instance;  // the one created last

    sky::Ref<sky::Image> ImageScreen;
    bool isInTransition = false;
    bool isShowing = false;   // true: towards opaque, false: towards clear
    float duration = 1.25f;   // seconds for a whole fade
    float transition = 0.0f;  // 0 clear .. 1 opaque

    // showing true: clear to opaque over `duration` seconds; false: opaque to clear.
    // A duration of 0 or less jumps to the end at once.
    void FadeIn(bool showing, float duration);

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;

  private:
    void show();
    bool activatedOnce_ = false;
};
