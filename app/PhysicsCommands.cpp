// Driver commands of the physics bridge.
//   contact enter|exit|collide A B  delivers that event between the first colliders of the
//                                   objects A and B, both ways, as a fixed step would.
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky::app {
namespace {

Collider& firstCollider(Driver& d, const std::string& designator) {
    Object& o = d.designate(designator);
    if (auto* c = o.get<Collider>()) return *c;
    d.fail("'" + o.path() + "' has no collider");
}

void contactCommand(Driver& d, const DriverArgs& a) {
    const char* usage = "usage: contact enter|exit|collide A B";
    ContactEvent kind;
    if (a[0] == "enter")
        kind = ContactEvent::TriggerEnter;
    else if (a[0] == "exit")
        kind = ContactEvent::TriggerExit;
    else if (a[0] == "collide")
        kind = ContactEvent::CollisionEnter;
    else
        d.fail(usage);
    Collider& first = firstCollider(d, a[1]);
    Collider& second = firstCollider(d, a[2]);
    if (&first == &second) d.fail("contact needs two different colliders");
    // A step never delivers for a switched-off collider; neither does the driver.
    for (Collider* c : {&first, &second})
        if (!c->activeAndEnabled()) {
            d.print("ignored: contact " + a[0] + " " + a[1] + " " + a[2] + " ('" + c->object().path() +
                    "' has its collider switched off)");
            return;
        }
    d.engine().physics().deliver(kind, first, second);
}

}  // namespace

void registerPhysicsCommands() {
    registerDriverCommands({
        {"contact", 3, 3, "contact enter|exit|collide A B",
         "delivers that event between the first colliders of A and B, both ways, as a fixed step would",
         Clock::None, contactCommand},
    });
}
}  // namespace sky::app
