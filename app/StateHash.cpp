/*
 * Folds the bodies, the cash and the fields of the mode objects into one running 64-bit number.
 * Each step mixes into what came before, so the order of visiting counts as much as the values.
 */
#include "app/StateHash.h"

#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"

namespace sky::app {

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void f(float v) {
        if (v == 0) v = 0;  // -0 and 0 are the same state
        uint32_t u;
        // The raw bits are hashed without rounding, so the smallest drift in a float shows.
        std::memcpy(&u, &v, 4);
        bytes(&u, 4);
    }
    void v3(const Vec3& v) {
        f(v.x);
        f(v.y);
        f(v.z);
    }
    // The closing zero byte goes in too, so "ab", "c" and "a", "bc" feed different bytes.
    void s(const std::string& t) { bytes(t.data(), t.size() + 1); }
};

// Objects whose components hold the modes' counters and the level's state.
constexpr const char* kModeTags[] = {"gameManager", "careerMode", "tutorialMode", "freeMode"};

}  // namespace

uint64_t stateHash(Engine& engine) {
    Fnv h;
    auto bodies = [&](Object& o) {
        auto* b = o.get<RigidBody>();
        if (!b || !o.activeInHierarchy()) return;
        h.s(o.path());
        Pose p = o.transform().worldPose();
        h.v3(p.position);
        h.f(p.rotation.x);
        h.f(p.rotation.y);
        h.f(p.rotation.z);
        h.f(p.rotation.w);
        h.v3(b->velocity);
        h.v3(b->angularVelocity);
    };
    engine.scene().forEachObject(bodies);
    engine.keptObjects().forEachObject(bodies);
    int32_t cash = engine.prefs().read(keys::TotalEarning);
    h.bytes(&cash, sizeof cash);
    // Going tag by tag fixes the order of the modes, wherever their objects stand in the scene.
    for (const char* tag : kModeTags) {
        engine.scene().forEachObject([&](Object& o) {
            if (o.tag() != tag) return;
            for (const auto& c : o.components())
                for (const FieldInfo& f : c->classInfo().fields)
                    if (f.write) h.s(f.name + "=" + f.write(*c).dump());
        });
    }
    return h.h;
}

}  // namespace sky::app
