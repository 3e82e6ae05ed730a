/*
 * Runs the ride without a goal: it places the stored bike at a random start point, opens the
 * take-off objects and controls, and later drives an endless loop of rings in the air.
 * TutorialCheckpointsCount is the index of the ring being flown to. activateLevelCheckPoints shows
 * that ring, aims the air arrow and starts the lap clock; each incrementTarget then moves one ring
 * on. It therefore relies on the arrow and lap start that activateLevelCheckPoints has set.
 */
#include "game/level/FreeMode.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/effects/myLookAt.h"
#include "game/level/BestTimes.h"
#include "game/level/LevelSupport.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "kit/cameras/BikeChaseCamera.h"
#include "kit/vehicles/MotorbikeController.h"

using namespace sky;

SKY_DESCRIBE(FreeMode) {
    c.field("earning", &FreeMode::earning)
        .required()
        .field("jetAndAircraftTakeOff", &FreeMode::jetAndAircraftTakeOff)
        .required()
        .field("helicopterTakeOff", &FreeMode::helicopterTakeOff)
        .field("controls", &FreeMode::controls)
        .required()
        .field("vehicles", &FreeMode::vehicles)
        .field("randomPlayerSpawnPositions", &FreeMode::randomPlayerSpawnPositions)
        .field("bikeChaseCam", &FreeMode::bikeChaseCam)
        .required()
        .field("index", &FreeMode::index)
        .field("TutorialCheckpointsCount", &FreeMode::TutorialCheckpointsCount)
        .field("tutorialAirCheckpoints", &FreeMode::tutorialAirCheckpoints)
        .field("arrow", &FreeMode::arrow)
        .field("lapCounter", &FreeMode::lapCounter)
        .field("lap", &FreeMode::lap)
        .field("bestLapMs", &FreeMode::bestLapMs)
        .op("incrementTarget", &FreeMode::incrementTarget)
        .op("activateLevelCheckPoints", &FreeMode::activateLevelCheckPoints)
        .op("spawnPlayerVehicle", &FreeMode::spawnPlayerVehicle);
}

// Gives nullptr for a negative index, one past the list or an unset entry, so callers test a
// single pointer and a bad stored value does not index outside vehicles.
Object* FreeMode::bike() {
    if (index < 0 || size_t(index) >= vehicles.size()) return nullptr;
    return vehicles[size_t(index)].get() ? &*vehicles[size_t(index)] : nullptr;
}

void FreeMode::onStart() {
    index = engine().prefs().read(keys::SelectedVehicleIndex);
    Object* b = bike();
    // Without a bike the rest of the mode still starts; only the placing and the camera hookup are
    // left out.
    if (!b) {
        log::warning("SelectedVehicleIndex " + std::to_string(index) +
                     " names no vehicle; no bike is placed");
    } else {
        b->setActive(true);
        auto& cam = bikeChaseCam->require<kit::BikeChaseCamera>();
        cam.target = b;
        cam.cameraView = b->require<kit::MotorbikeController>().cameraView;
    }
    level::firstChildLabel(*earning).text = level::cashLabel(engine().prefs().read(keys::TotalEarning));
    jetAndAircraftTakeOff->setActive(true);
    controls->setActive(true);
    spawnPlayerVehicle();
    // With the ground arrow hidden, courseTarget gets no target from it and goes on to the base of
    // the chosen part.
    engine().requireWithTag(tags::arrow).setActive(false);
}

void FreeMode::spawnPlayerVehicle() {
    // Tested before the draw, because an empty list leaves no valid index to pick. It throws even
    // when no bike is selected.
    if (randomPlayerSpawnPositions.empty()) throw SceneError("FreeMode has no spawn points");
    Object& spawn = *randomPlayerSpawnPositions[size_t(
        engine().random().range(0, int(randomPlayerSpawnPositions.size())))];
    Object* b = bike();
    if (!b) return;
    b->transform().setPosition(spawn.transform().position());
    b->transform().setRotation(spawn.transform().rotation());
}

void FreeMode::activateLevelCheckPoints() {
    Object& ring =
        *level::sceneEntry(tutorialAirCheckpoints, TutorialCheckpointsCount, "tutorialAirCheckpoints");
    ring.setActive(true);
    arrow = &engine().requireWithTag(tags::takeoffarrow);
    log::info("Arrow--->>" + arrow->name());
    arrow->require<myLookAt>().target = &ring;
    // Only the first call starts the clock. A later call finds lap above 0 and shows the ring
    // again without restarting the lap being timed.
    if (lap == 0) {
        lap = 1;
        lapStart_ = engine().clock().fixedTime();
        showLap();
    }
}

void FreeMode::showLap() {
    // The counter is optional: without it laps are still counted and timed, just not displayed.
    if (!lapCounter.get()) return;
    std::string line = "Lap " + std::to_string(lap);
    if (bestLapMs > 0) line += "  Best " + besttimes::format(bestLapMs);
    level::labelAmong(*lapCounter).text = line;
    lapCounter->setActive(true);
}

void FreeMode::incrementTarget() {
    int n = int(tutorialAirCheckpoints.size());
    int k = TutorialCheckpointsCount;
    Object* current = (k >= 0 && k < n) ? tutorialAirCheckpoints[size_t(k)].get() : nullptr;
    log::info("No of Childs---->>>" + std::to_string(current ? current->childCount() : 0));
    log::info("Checkpoint Count--->>  " + std::to_string(k));
    // An index outside the list leaves everything as it is. The log lines above tolerate such an
    // index too, through the null current.
    if (k >= n || k < 0) return;
    TutorialCheckpointsCount = k + 1;
    // Hiding comes before showing because in a loop of one ring both are the same object; the
    // other order would leave it hidden.
    tutorialAirCheckpoints[size_t(k)]->setActive(false);
    // Wraps after the last ring: with 5 rings, k = 3 leads to ring 4, and k = 4 leads back to ring
    // 0 and closes the lap below.
    Object& next = *tutorialAirCheckpoints[size_t(k + 1 < n ? k + 1 : 0)];
    next.setActive(true);
    arrow->require<myLookAt>().target = &next;
    if (k + 1 >= n) {
        TutorialCheckpointsCount = 0;  // the loop starts again
        double now = engine().clock().fixedTime();
        int ms = besttimes::elapsedMs(lapStart_, now);
        // A bestLapMs of 0 means no lap yet, so the first positive time is taken as it is; later
        // ones must be shorter.
        if (ms > 0 && (bestLapMs == 0 || ms < bestLapMs)) bestLapMs = ms;
        log::info("Free mode: lap " + std::to_string(lap) + " in " + besttimes::format(ms) + ", best " +
                  besttimes::format(bestLapMs));
        ++lap;
        // The next lap starts from the same reading that ended this one, so no time is lost
        // between laps.
        lapStart_ = now;
        showLap();
    }
}
