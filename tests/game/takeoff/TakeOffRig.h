#pragma once
// A small play scene with what the take-off zones and the transformations reach for: the
// black screen, the driving canvas, the flight panels, the cameras and the rig, two bases'
// poses and a bike root carrying the three transformations (disabled). Physics runs, but
// the bike floats (no gravity) so lifts and poses read exactly.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/takeoff/AirCraftSizeAnimation.h"
#include "game/takeoff/CarSizeAnimation.h"
#include "game/takeoff/HelicopterSizeAnimation.h"
#include "support/EngineFixture.h"

namespace skytest {

class TakeOffRig : public EngineFixture {
  public:
    using EngineFixture::frames;
    using EngineFixture::make;
    using EngineFixture::seconds;

    void SetUp() override;
    // A fresh engine and scene (a table's next row); the progress store is kept.
    void rebuild();
    virtual void build();

    // Runs frames until `done` holds (or `limit` game seconds pass); returns the game time.
    template <class F>
    double until(F done, double limit = 30) {
        double end = engine().clock().time() + limit;
        while (!done() && engine().clock().time() < end) frames(1);
        return engine().clock().time();
    }
    double now() { return engine().clock().time(); }
    void setPref(const char* key, int value);
    bool hasLog(const std::string& text) const { return log_.contains(text); }
    // Error lines logged so far (a scene error, an exception): a clean run has none.
    std::vector<std::string> errors() const;
    // The first object of the active scene made from that template (by its root's name).
    sky::Object* spawned(const std::string& name);

    sky::Object* blackscreen = nullptr;
    sky::Object* driveCanvas = nullptr;
    sky::Object* controls = nullptr;
    sky::Object* jetControl = nullptr;
    sky::Object* propellerControl = nullptr;
    sky::Object* heliControl = nullptr;
    sky::Object* mainCamera = nullptr;
    sky::Object* bikeCamera = nullptr;
    sky::Object* takeOffCamera = nullptr;
    sky::Object* rig = nullptr;
    sky::Object* airSpawn = nullptr;
    sky::Object* camPosition = nullptr;
    sky::Object* bike = nullptr;
    sky::Object* playerCollider = nullptr;
    sky::Object* leftWing = nullptr;
    sky::Object* rightWing = nullptr;
    sky::Object* rotor = nullptr;
    sky::RigidBody* body = nullptr;
    CarSizeAnimation* jet = nullptr;
    AirCraftSizeAnimation* propeller = nullptr;
    HelicopterSizeAnimation* heli = nullptr;
};

}  // namespace skytest
