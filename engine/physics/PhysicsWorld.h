#pragma once

namespace sky {

class Engine;

// Bridge to Bullet: bodies, colliders, triggers and contact events. Stepped on the fixed step.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    ~PhysicsWorld() = default;
    void step(double dt) { (void)dt; (void)engine_; }

private:
    Engine& engine_;
};

}  // namespace sky
