#include "engine/ui/LockedHint.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

namespace sky {

SKY_DESCRIBE(LockedHint) {
    c.field("hint", &LockedHint::hint);
}

void LockedHint::onUpdate() {
    Object* h = hint.get();
    if (!h) return;
    const Button* b = object().get<Button>();
    bool locked = b && !b->interactable;
    if (h->activeSelf() != locked) h->setActive(locked);
}

}  // namespace sky
