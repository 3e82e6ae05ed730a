/*
 * Switches its own object off at start when the platform is a phone.
 */
#include "game/frontend/DesktopOnly.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

SKY_DESCRIBE(DesktopOnly) {}

void DesktopOnly::onStart() {
    if (engine().platform().isPhone()) object().setActive(false);
}
