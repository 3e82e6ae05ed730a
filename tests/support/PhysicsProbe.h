#pragma once
// Shared by the physics tests: a component that writes down every contact it hears, and a
// fixture that builds colliders and bodies in a few words.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

namespace skytest {

// Writes "label enter|exit|collide Other" (plus " via Child" when the touched collider sits
// on another object than the probe's) into a shared list.
class PhysicsProbe : public sky::Component {
    SKY_COMPONENT(PhysicsProbe)
  public:
    std::string label;
    std::vector<std::string>* out = nullptr;
    std::function<void(const sky::Contact&)> onEnter;  // after recording: handlers that change the scene

    void onTriggerEnter(const sky::Contact& c) override {
        record("enter", c);
        if (onEnter) onEnter(c);
    }
    void onTriggerExit(const sky::Contact& c) override { record("exit", c); }
    void onCollisionEnter(const sky::Contact& c) override {
        record("collide", c);
        if (onEnter) onEnter(c);
    }

  private:
    void record(const char* what, const sky::Contact& c);
};

enum class BodyKind { None, Kinematic, Dynamic };

class PhysicsFixture : public EngineFixture {
  protected:
    // One fixed step per frame.
    void steps(int n) { frames(n, sky::Clock::kFixedStep); }

    PhysicsProbe& probe(sky::Object& o) {
        auto& p = o.add<PhysicsProbe>();
        p.label = o.name();
        p.out = &events;
        return p;
    }
    sky::Object& box(const std::string& name, sky::Vec3 pos, sky::Vec3 size, bool trigger,
                     sky::Object* parent = nullptr) {
        auto& o = make(name, parent);
        o.transform().localPosition = pos;
        auto& c = o.add<sky::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        probe(o);
        return o;
    }
    sky::Object& ball(const std::string& name, sky::Vec3 pos, float radius, BodyKind kind) {
        auto& o = make(name);
        o.transform().localPosition = pos;
        o.add<sky::SphereCollider>().radius = radius;
        if (kind != BodyKind::None) {
            auto& b = o.add<sky::RigidBody>();
            b.isKinematic = kind == BodyKind::Kinematic;
        }
        probe(o);
        return o;
    }
    sky::PhysicsWorld& physics() { return engine().physics(); }

    std::vector<std::string> events;
};

}  // namespace skytest
