/*
 * Turns a contact into one line of text, such as "ball enter box via lid"; while out is null,
 * nothing is recorded.
 */
#include "support/PhysicsProbe.h"

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace skytest {

SKY_DESCRIBE(PhysicsProbe) {
    c.field("label", &PhysicsProbe::label);
}

void PhysicsProbe::record(const char* what, const sky::Contact& c) {
    if (!out) return;
    std::string line = label + " " + what + " " + c.other->name();
    if (&c.collider->object() != &object()) line += " via " + c.collider->object().name();
    out->push_back(line);
}

}  // namespace skytest
