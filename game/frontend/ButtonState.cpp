/*
 * Sets up one level button, once, from the stored count of completed levels. The count is held to
 * 0..15 and compared with levelNumber: the level right after the count is the new one, those
 * beyond it are locked, those before it are done. LevelSelection later reads isunlocked and
 * isNewLevel to decide which buttons may be pressed again.
 */
#include "game/frontend/ButtonState.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/effects/BubbleFast.h"
#include "game/frontend/MenuSupport.h"
#include "game/shell/Keys.h"

using namespace sky;

// The two required references are those that onStart uses without a null check.
SKY_DESCRIBE(ButtonState) {
    c.field("noOfLevelsCompleted", &ButtonState::noOfLevelsCompleted)
        .field("unlockSprite", &ButtonState::unlockSprite)
        .field("lockedSprite", &ButtonState::lockedSprite)
        .field("newSprite", &ButtonState::newSprite)
        .field("lockedLevelBg", &ButtonState::lockedLevelBg)
        .field("unlocKedLevelBg", &ButtonState::unlocKedLevelBg)
        .field("borderImage", &ButtonState::borderImage)
        .field("unlockLockedNewLevel", &ButtonState::unlockLockedNewLevel)
        .required()
        .field("shine", &ButtonState::shine)
        .required()
        .field("levelNumber", &ButtonState::levelNumber)
        .field("isLocked", &ButtonState::isLocked)
        .field("isunlocked", &ButtonState::isunlocked)
        .field("isNewLevel", &ButtonState::isNewLevel);
}

namespace {
constexpr int kCareerLevels = 15;
}

void ButtonState::onStart() {
    // A broken count is reported once by the screen; each button uses the nearest value.
    int c = engine().prefs().read(keys::careerModeLevelsCompleted);
    if (c < 0) c = 0;
    if (c > kCareerLevels) c = kCareerLevels;
    noOfLevelsCompleted = c;
    const int l = levelNumber;
    // Opens the next level even when the count is 0; with a larger count the branch below sets its
    // sprite and isNewLevel anew.
    if (l == c + 1) {
        unlockLockedNewLevel->sprite = unlockSprite;
        isLocked = false;
        isunlocked = true;
        isNewLevel = false;
    }
    // With nothing completed only level 1 has been touched; other buttons keep the values the
    // scene gave them.
    if (c <= 0) return;
    Button& button = object().require<Button>();
    Image& background = object().require<Image>();
    // With 4 levels done, level 5 is new, 6 to 15 are locked and 1 to 4 are done.
    if (l == c + 1) {
        unlockLockedNewLevel->sprite = newSprite;
        isNewLevel = true;
        isLocked = false;
        isunlocked = true;
        background.sprite = unlocKedLevelBg;
        button.interactable = true;
        object().require<BubbleFast>().setEnabled(true);
        shine->object().setActive(true);
    } else if (l > c + 1) {
        unlockLockedNewLevel->sprite = lockedSprite;
        isNewLevel = false;
        isLocked = true;
        isunlocked = false;
        shine->object().setActive(false);
        background.sprite = lockedLevelBg;
        button.interactable = false;
    } else {
        unlockLockedNewLevel->sprite = unlockSprite;
        isLocked = false;
        isunlocked = true;
        isNewLevel = false;
        background.sprite = unlocKedLevelBg;
        button.interactable = true;
    }
}
