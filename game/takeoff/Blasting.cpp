/*
 * Turns an aircraft's first crash into an explosion, particles, a camera shake and the removal of
 * the aircraft. Trigger contacts deal with water whatever part is fitted, while collisions are
 * judged by the fitted part together with the tag of what was hit. Both paths share the
 * isCollision latch, and a completed level blocks both. Cameras and controls that belong to the
 * aircraft are let go before the object is removed.
 */
#include "game/takeoff/Blasting.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Contact.h"
#include "engine/render/Camera.h"
#include "game/level/GameManager.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "game/takeoff/TakeOffSupport.h"
#include "kit/cameras/AutoFollowCamera.h"

using namespace sky;

SKY_DESCRIBE(Blasting) {
    c.field("blastingTemplate", &Blasting::blastingTemplate).field("isCollision", &Blasting::isCollision);
}

void Blasting::onStart() {
    isCollision = false;
}

// A scene without a manager object, or whose manager has no GameManager, counts as a level still
// running, so crashes work there too.
bool Blasting::levelOver() {
    Object* manager = engine().findWithTag(tags::gameManager);
    auto* gm = manager ? manager->get<GameManager>() : nullptr;
    return gm && gm->completed();
}

// Makes the effects only. Each caller sets isCollision and removes the aircraft itself, and the
// removal has to come afterwards because the pose is read from the aircraft here.
void Blasting::explode() {
    // The explosion is a root of its own, so removing the aircraft leaves it running.
    takeoff::spawnAt(engine(), blastingTemplate, object());
    Vec3 at = std::as_const(object()).transform().position();
    Particles& fx = engine().render().particles;
    fx.emit(ParticleEffect::Fire, at, {0, 0, 0}, 2.5f);
    fx.emit(ParticleEffect::Smoke, at, {0, 1, 0}, 2.5f);
    fx.emit(ParticleEffect::Debris, at, {0, 0, 0}, 1.5f);
    fx.emit(ParticleEffect::Sparks, at, {0, 0, 0}, 1.5f);
    if (Camera* cam = Camera::current(engine().scene())) cam->shake(3, 0.8f);
}

void Blasting::onTriggerEnter(const Contact& contact) {
    if (isCollision || contact.other->tag() != tags::water || levelOver()) return;
    // Set before the removal, so a further contact of the same aircraft cannot start a second
    // explosion.
    isCollision = true;
    if (takeoff::partAttached(engine()) == parts::Wings)
        engine().requireWithTag(tags::jetCam).require<kit::AutoFollowCamera>().SetTarget(nullptr);
    explode();
    engine().remove(object());
}

void Blasting::onCollisionEnter(const Contact& contact) {
    if (isCollision || levelOver()) return;
    const std::string& tag = contact.other->tag();
    int part = takeoff::partAttached(engine());
    // With an unknown part a collision does no damage. Contacts can come again and again, so the
    // report is made once per component. Water still blasts such an aircraft, as onTriggerEnter()
    // does not check the part this way.
    if (!takeoff::knownPart(part)) {
        if (!reportedPart_) takeoff::reportUnknownPart(*this, part);
        reportedPart_ = true;
        return;
    }
    // The floor is kept out of scenery on purpose of the tests below: a Heli touching the floor
    // matches neither branch, so isCollision stays false and a later hit on a TrafficCar still
    // explodes it.
    bool scenery = tag == tags::Untagged || tag == tags::TrafficCar;
    if ((part == parts::Wings || part == parts::Propeller) && (scenery || tag == tags::floor)) {
        log::info("BLast");
        explode();
        isCollision = true;
        if (takeoff::partAttached(engine()) == parts::Wings) {
            engine().requireWithTag(tags::jetControl).setActive(false);
            // In Free mode the status object is not even looked up, so such a scene can do without
            // it.
            if (takeoff::selectedMode(engine()) != modes::Free)
                engine().requireWithTag(tags::checkPointStatus).setActive(false);
        }
        if (takeoff::partAttached(engine()) == parts::Propeller) {
            engine().requireWithTag(tags::propellerControl).setActive(false);
            if (takeoff::selectedMode(engine()) != modes::Free)
                engine().requireWithTag(tags::checkPointStatus).setActive(false);
        }
        log::info("Blasting: " + object().name() + " crashed into " + contact.other->path());
        engine().remove(object());
        return;
    }
    if (takeoff::partAttached(engine()) == parts::Heli && scenery) {
        log::info("Heli Balst");
        if (Object* fire = object().child(0)) fire->setActive(true);
        isCollision = true;
        engine().requireWithTag(tags::heliControl).setActive(false);
        if (takeoff::selectedMode(engine()) != modes::Free)
            engine().requireWithTag(tags::checkPointStatus).setActive(false);
        explode();
        log::info("Blasting: " + object().name() + " crashed into " + contact.other->path());
        engine().remove(object());
    }
}
