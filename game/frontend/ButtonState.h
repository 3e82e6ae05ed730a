#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// One career level button of "Level Selection": locked, done before, or the new level.
class ButtonState : public sky::Component {
    SKY_COMPONENT(ButtonState)
  public:
    int noOfLevelsCompleted = 0;
    sky::SpriteRef unlockSprite, lockedSprite, newSprite;
    sky::SpriteRef lockedLevelBg, unlocKedLevelBg;
    sky::Ref<sky::Image> borderImage;
    sky::Ref<sky::Image> unlockLockedNewLevel;
    sky::Ref<sky::Image> shine;
    int levelNumber = 0;
    bool isLocked = false, isunlocked = false, isNewLevel = false;

    void onStart() override;
};
