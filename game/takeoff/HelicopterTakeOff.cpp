/*
 * Offers the helicopter button while a vehicle is in the trigger zone and runs the opening
 * cutscene when asked. Entering the zone records the vehicle in activeCar; startCutScene() freezes
 * it, and a faded routine moves it to the spawn pose, releases it and enables its
 * HelicopterSizeAnimation. The started_ flag allows one run per enabling of this component.
 * Leaving the zone clears activeCar even during the cutscene, so the routine carries a reference
 * of its own.
 */
#include "game/takeoff/HelicopterTakeOff.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/shell/Keys.h"
#include "game/takeoff/HelicopterSizeAnimation.h"
#include "game/takeoff/SequenceRunner.h"
#include "game/takeoff/TakeOffSupport.h"

using namespace sky;

SKY_DESCRIBE(HelicopterTakeOff) {
    c.field("driveConttrolsButtons", &HelicopterTakeOff::driveConttrolsButtons)
        .field("Blackscreen", &HelicopterTakeOff::Blackscreen)
        .field("spawnPostion", &HelicopterTakeOff::spawnPostion)
        .field("jetPlaneButton", &HelicopterTakeOff::jetPlaneButton)
        .field("airCraftButton", &HelicopterTakeOff::airCraftButton)
        .field("HelicopterPropellerButton", &HelicopterTakeOff::HelicopterPropellerButton)
        .field("partAttachedWithVehicle", &HelicopterTakeOff::partAttachedWithVehicle)
        .field("activeCar", &HelicopterTakeOff::activeCar)
        .readOnly("takeOffStarted", [](const HelicopterTakeOff& t) { return Json(t.takeOffStarted()); })
        .op("startCutScene", &HelicopterTakeOff::startCutScene);
}

// Arms the zone again. The collider is switched on because StartPartsAssigningAnimation() turns it
// off, and the part is read once here, so the trigger methods see a newly fitted part only after
// the next enabling.
void HelicopterTakeOff::onEnable() {
    activeCar = nullptr;
    started_ = false;
    reportedPart_ = false;
    partAttachedWithVehicle = takeoff::partAttached(engine());
    object().require<BoxCollider>().setEnabled(true);
}

void HelicopterTakeOff::onTriggerEnter(const Contact& contact) {
    // A vehicle's colliders sit below the object that carries its body; that object is the
    // one parked, frozen and transformed. A collider without a body stands for itself.
    RigidBody* body = contact.otherCollider ? contact.otherCollider->attachedBody() : nullptr;
    activeCar = body ? &body->object() : contact.other;
    if (!takeoff::knownPart(partAttachedWithVehicle) && !reportedPart_) {
        // A damaged or edited store: said once per arming, when a rider first finds no take-off.
        reportedPart_ = true;
        takeoff::reportUnknownPart(*this, partAttachedWithVehicle);
    }
    // Once the take-off is under way the button stays down: one press, one take-off.
    if (partAttachedWithVehicle != parts::Heli || started_) return;
    HelicopterPropellerButton->setActive(true);
    jetPlaneButton->setActive(false);
    airCraftButton->setActive(false);
}

void HelicopterTakeOff::onTriggerExit(const Contact&) {
    activeCar = nullptr;
    // The other parts never had the button shown by onTriggerEnter(), so it is left alone for
    // them.
    if (partAttachedWithVehicle == parts::Heli) HelicopterPropellerButton->setActive(false);
}

// Needs a vehicle in activeCar, so it belongs between an enter and an exit of the zone.
void HelicopterTakeOff::startCutScene() {
    if (started_) {
        log::info("HelicopterTakeOff: a take-off is already under way");
        return;
    }
    log::info("Start hELICOPTER Cutscene");
    HelicopterPropellerButton->setActive(false);
    jetPlaneButton->setActive(false);
    airCraftButton->setActive(false);
    // A kinematic body no longer answers to forces, which holds the vehicle still while the screen
    // darkens. The routine's second step undoes it.
    activeCar->require<RigidBody>().isKinematic = true;
    // From here on onTriggerEnter() no longer brings the button back, even if the vehicle touches
    // the zone again.
    started_ = true;
    startRoutine(FadeAnimationBeforetakeOff(activeCar.get()));
}

Routine HelicopterTakeOff::FadeAnimationBeforetakeOff(Object* carObject) {
    // The lambdas copy this Ref, so they keep to the same vehicle after onTriggerExit() has
    // cleared activeCar, which the move to the spawn pose may well cause.
    Ref<Object> car = carObject;
    takeoff::SequenceSteps steps{
        {.run =
             [this] {
                 Blackscreen->setActive(true);
                 takeoff::startImageFade(*Blackscreen, false);
                 log::info("FadeAnimationBeforetakeOff   ----- FadeIn");
             },
         .wait = 1.4},
        {.run =
             [this, car] {
                 driveConttrolsButtons->setActive(false);
                 HelicopterPropellerButton->setActive(false);
                 // The vehicle is placed while still kinematic and handed back to physics
                 // afterwards, so its motion resumes from the spawn pose.
                 takeoff::moveToPose(*car, *spawnPostion);
                 car->require<RigidBody>().isKinematic = false;
                 log::info("FadeAnimationBeforetakeOff   ----- FadeOut");
                 takeoff::startImageFade(*Blackscreen, true);
             },
         .wait = 0.8},
        {.run =
             [this, car] {
                 Blackscreen->setActive(false);
                 StartPartsAssigningAnimation(*car);
             }},
    };
    return takeoff::SequenceRunner::routine(*this, std::move(steps));
}

// The collider goes off first, so the transforming vehicle does not set off the zone again.
void HelicopterTakeOff::StartPartsAssigningAnimation(Object& car) {
    object().require<BoxCollider>().setEnabled(false);
    // Read afresh instead of taken from partAttachedWithVehicle, which dates from onEnable(). A
    // known part other than Heli ends the cutscene here with no transformation.
    int part = takeoff::partAttached(engine());
    if (part == parts::Heli)
        car.require<HelicopterSizeAnimation>().setEnabled(true);
    else if (!takeoff::knownPart(part))
        takeoff::reportUnknownPart(*this, part);
}
