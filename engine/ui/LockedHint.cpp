/*
 * Works out on every update whether the button is locked and shows or hides the hint to match.
 */
#include "engine/ui/LockedHint.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace sky {

SKY_DESCRIBE(LockedHint) {
    c.field("hint", &LockedHint::hint)
        .field("icon", &LockedHint::icon)
        .field("lockedSprite", &LockedHint::lockedSprite);
}

void LockedHint::onUpdate() {
    Object* h = hint.get();
    if (!h) return;
    bool locked = false;
    if (Object* i = icon.get(); i && !lockedSprite.empty()) {
        const Image* img = i->get<Image>();
        // An icon without an Image or sprite reads as not locked; the button is not asked.
        locked = img && img->sprite && img->sprite->name == lockedSprite;
    } else {
        const Button* b = object().get<Button>();
        locked = b && !b->interactable;
    }
    // Switches only on a change.
    if (h->activeSelf() != locked) h->setActive(locked);
}

}  // namespace sky
