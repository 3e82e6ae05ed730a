// The step's events to the components: each side hears it on the collider's object and,
// when different, on the object of the body that carried the collider.
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RigidBody.h"

namespace sky {

using namespace bullet;

Object* PhysicsWorld::Impl::bodyObjectOf(Collider& c) {
    if (ColliderSlot* s = slotOf(c); s && s->body) return &s->body->body->object();
    RigidBody* b = c.object().getInParents<RigidBody>();
    return b ? &b->object() : nullptr;
}

// `bodyObject`: the object of the body that carried `ours` when the pair was seen. With
// `inWorld`, each target first checks that both colliders are still in the world (a
// handler before it may have switched one off); the driver's `contact` skips that.
void PhysicsWorld::Impl::deliverSide(ContactEvent kind, Collider& ours, Collider& theirs, const Vec3& point,
                                     const Vec3& normal, Object* bodyObject, bool inWorld) {
    std::vector<Handle<Component>> targets;
    Object& own = ours.object();
    for (auto& comp : own.components()) targets.emplace_back(comp.get());
    if (bodyObject && bodyObject != &own)
        for (auto& comp : bodyObject->components()) targets.emplace_back(comp.get());
    Handle<Collider> hOurs(&ours), hTheirs(&theirs);
    const char* what = hookName(kind);
    for (auto& h : targets) {
        Component* comp = h.get();
        if (!comp || !comp->activeAndEnabled()) continue;
        if (!hOurs.get() || !hTheirs.get()) return;
        if (inWorld && (!built(ours.serial()) || !built(theirs.serial()))) return;
        Contact contact{&ours, &theirs, &theirs.object(), point, normal};
        engine.guard(comp, what, [&] {
            switch (kind) {
                case ContactEvent::TriggerEnter:
                    comp->onTriggerEnter(contact);
                    break;
                case ContactEvent::TriggerExit:
                    comp->onTriggerExit(contact);
                    break;
                case ContactEvent::CollisionEnter:
                    comp->onCollisionEnter(contact);
                    break;
            }
        });
    }
}

void PhysicsWorld::Impl::deliver(ContactEvent kind, Collider& a, Collider& b, const Vec3& point,
                                 const Vec3& normal) {
    Handle<Collider> ha(&a), hb(&b);
    deliverSide(kind, a, b, point, normal, bodyObjectOf(a), false);
    if (ha.get() && hb.get()) deliverSide(kind, b, a, point, -normal, bodyObjectOf(b), false);
}

// Handlers may hide, remove or switch off anything: each event checks that both colliders
// are still there and in the world before it goes out.
void PhysicsWorld::Impl::deliverAll(const std::vector<ContactRecord>& events) {
    for (const ContactRecord& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b || !built(a->serial()) || !built(b->serial())) continue;
        deliverSide(e.kind, *a, *b, e.point, e.normal, e.ba.get(), true);
        a = e.a.get();
        b = e.b.get();
        if (a && b) deliverSide(e.kind, *b, *a, e.point, -e.normal, e.bb.get(), true);
    }
}

}  // namespace sky
