/*
 * Switches the collider of a stunt-tagged object off on contact and back on two seconds later,
 * through a routine on this component.
 */
#include "game/takeoff/Ignore.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/shell/SceneNames.h"

using namespace sky;

SKY_DESCRIBE(Ignore) {}

void Ignore::onTriggerEnter(const Contact& contact) {
    if (!contact.otherCollider || contact.other->tag() != tags::Stunt) return;
    contact.otherCollider->setEnabled(false);
    startRoutine(enabledCollder(contact.otherCollider));
}

Routine Ignore::enabledCollder(Collider* other) {
    // Held as a handle, not the raw pointer, because the collider may be destroyed during the
    // wait.
    Handle<Collider> collider(other);
    co_await waitSeconds(2);
    // A stunt trigger removed meanwhile has nothing to switch back on.
    if (Collider* c = collider.get()) c->setEnabled(true);
}
