/*
 * Runs the cut scene of a trigger zone, from a rider's contact to the enabling of a size animation
 * on the vehicle. onEnable arms the zone: it clears the flags, reads the fitted part and opens the
 * box collider. A contact then leads through startCutScene to a routine of three timed steps, the
 * last of which closes the collider. started_ bars a second run until the zone is enabled again.
 */
#include "game/takeoff/TakeOff.h"

#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "engine/anim/PathAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/effects/ImageFade.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "game/takeoff/AirCraftSizeAnimation.h"
#include "game/takeoff/CarSizeAnimation.h"
#include "game/takeoff/SequenceRunner.h"
#include "game/takeoff/TakeOffSupport.h"
#include "kit/cameras/CarCamera.h"

using namespace sky;

SKY_DESCRIBE(TakeOff) {
    c.field("RotatingObject", &TakeOff::RotatingObject)
        .field("driveConttrolsButtons", &TakeOff::driveConttrolsButtons)
        .field("Blackscreen", &TakeOff::Blackscreen)
        .field("spawnPostion", &TakeOff::spawnPostion)
        .field("jetPlaneButton", &TakeOff::jetPlaneButton)
        .field("airCraftButton", &TakeOff::airCraftButton)
        .field("HelicopterPropellerButton", &TakeOff::HelicopterPropellerButton)
        .field("partAttachedWithVehicle", &TakeOff::partAttachedWithVehicle)
        .field("activeCar", &TakeOff::activeCar)
        .field("_bikeCam", &TakeOff::_bikeCam)
        .field("driveCam", &TakeOff::driveCam)
        .readOnly("takeOffStarted", [](const TakeOff& t) { return Json(t.takeOffStarted()); })
        .op("startCutScene", &TakeOff::startCutScene);
}

void TakeOff::onEnable() {
    activeCar = nullptr;
    started_ = false;
    reportedPart_ = false;
    // Kept for the contact handlers of this arming; StartPartsAssigningAnimation reads the store
    // afresh when it picks the animation.
    partAttachedWithVehicle = takeoff::partAttached(engine());
    // The previous take-off switched the collider off; left so, the zone would see no rider.
    object().require<BoxCollider>().setEnabled(true);
}

void TakeOff::onTriggerEnter(const Contact& contact) {
    Object& other = *contact.other;
    if (other.tag() != tags::Player) return;
    log::info("TakeOff: entered by " + other.path());
    // Set before the part is checked, so it also names a rider who gets no take-off, and a second
    // rider replaces the first.
    activeCar = &other;
    if (!takeoff::knownPart(partAttachedWithVehicle) && !reportedPart_) {
        // A damaged or edited store: said once per arming, when a rider first finds no take-off.
        reportedPart_ = true;
        takeoff::reportUnknownPart(*this, partAttachedWithVehicle);
    }
    // The rotor is a known part, so it stops here without a warning.
    if (partAttachedWithVehicle != parts::Wings && partAttachedWithVehicle != parts::Propeller) return;
    if (started_) {
        // One take-off per arming: a second rider, or the same one again, joins the one under way.
        log::info("TakeOff: a take-off is already under way; " + other.path() + " starts none");
        return;
    }
    startCutScene();
    log::info(partAttachedWithVehicle == parts::Wings ? "JetPlane Button On" : "Aircraft Button On");
}

void TakeOff::onTriggerExit(const Contact&) {
    activeCar = nullptr;
    switch (partAttachedWithVehicle) {
        case parts::Heli:
            HelicopterPropellerButton->setActive(false);
            break;
        case parts::Propeller:
            airCraftButton->setActive(false);
            break;
        case parts::Wings:
            jetPlaneButton->setActive(false);
            break;
        default:
            break;
    }
}

// Needs activeCar set, as onTriggerEnter does just before the call. It can also be called as an
// operation, so it checks started_ for itself.
void TakeOff::startCutScene() {
    if (started_) {
        log::info("TakeOff: a take-off is already under way");
        return;
    }
    int mode = takeoff::selectedMode(engine());
    // Other modes skip the lookup, so their scenes need no object with the arrow tag.
    if (mode == modes::Career || mode == modes::Tutorial)
        engine().requireWithTag(tags::arrow).setActive(false);
    log::info("Active Car:---->>>> " + activeCar->name());
    // Set only once the routine is sure to start: a scene error above leaves the zone armed.
    started_ = true;
    startRoutine(FadeAnimationBeforetakeOff(activeCar.get()));
}

Routine TakeOff::FadeAnimationBeforetakeOff(Object* carObject) {
    // The steps keep their own reference, because an exit from the trigger during the fade clears
    // activeCar.
    Ref<Object> car = carObject;
    // Shared because the steps are separate closures: the second one stores the root, the third
    // one uses it.
    auto vehicle = std::make_shared<Ref<Object>>();  // the car's root, found at the cut
    takeoff::SequenceSteps steps{
        {.run =
             [this] {
                 Blackscreen->setActive(true);
                 Blackscreen->require<ImageFade>().FadeImageIN();
                 log::info("Fade Animation Before TakeOff   ----- FadeIn");
             },
         .wait = 2},
        {.run =
             [this, car, vehicle] {
                 // For a collider object at Bike/Body/Hit the root is Bike. A missing parent at
                 // either level ends in a SceneError, before anything is moved or hidden.
                 Object* parent = car->parent();
                 *vehicle = parent ? parent->parent() : nullptr;
                 if (!*vehicle)
                     throw SceneError("'" + car->path() + "' has no vehicle root two levels above it");
                 (*vehicle)->require<RigidBody>().isKinematic = true;
                 driveConttrolsButtons->setActive(false);
                 // The body is kinematic by now, so gravity and its old speed do not carry it away
                 // from the spawn point.
                 takeoff::moveToPose(**vehicle, *spawnPostion);
                 log::info("Fade Animation Before TakeOff   ----- FadeOut");
                 Blackscreen->require<ImageFade>().FadeImageOut();
                 _bikeCam->setActive(false);
                 driveCam->setActive(true);
                 // The camera follows RotatingObject, not the bike, so the view moves with that
                 // object while the bike stands still.
                 driveCam->require<kit::CarCamera>().target = RotatingObject.get();
                 RotatingObject->setActive(true);
                 object().require<PathAnimation>().setEnabled(true);
             },
         .wait = 0.8},
        {.run =
             [this, vehicle] {
                 // Reached 2 + 0.8 = 2.8 game seconds after the routine starts.
                 StartPartsAssigningAnimation(**vehicle);
                 Blackscreen->setActive(false);
             }},
    };
    return takeoff::SequenceRunner::routine(*this, std::move(steps));
}

void TakeOff::StartPartsAssigningAnimation(Object& car) {
    log::info("StartPartsAssigning---->>> Car : " + car.name());
    // Closed before the part is looked at, so contacts end for this arming whatever the store
    // holds.
    object().require<BoxCollider>().setEnabled(false);
    int part = takeoff::partAttached(engine());
    // The rotor matches none of the three branches: it enables no animation and logs no warning.
    if (part == parts::Propeller)
        car.require<AirCraftSizeAnimation>().setEnabled(true);
    else if (part == parts::Wings)
        car.require<CarSizeAnimation>().setEnabled(true);
    else if (!takeoff::knownPart(part))
        takeoff::reportUnknownPart(*this, part);
}
