/*
 * Runs a career level from spawn to reward. onStart reads the stored level, resets the ring count
 * and calls spawnPlayerVehicle, which places the bike, aims the ground arrow and opens the typed
 * mission panel. cancelInstructionPanel releases the bike and starts the clock,
 * activateLevelCheckPoints shows the rings and switches to the air arrow, and incrementTarget
 * moves on ring by ring until the total is reached and the reward is paid. The ring count and
 * currentLevel link these steps, and assignTarget acts on whichever arrow was set last, so their
 * order matters.
 */
#include "game/level/CareerMode.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/effects/myLookAt.h"
#include "game/level/BestTimes.h"
#include "game/level/GameManager.h"
#include "game/level/LevelSupport.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "kit/cameras/BikeChaseCamera.h"
#include "kit/input/VehicleControls.h"
#include "kit/vehicles/MotorbikeController.h"

using namespace sky;

// Static, so the count outlives any one instance; onStart must reset it or a new level would begin
// with the rings of the last one.
int32_t CareerMode::totalCheckPointsCollected = 0;

SKY_DESCRIBE(CareerMode) {
    c.field("levelCompleteEarningTxt", &CareerMode::levelCompleteEarningTxt)
        .field("bestTimeTxt", &CareerMode::bestTimeTxt)
        .field("AllGroundStunts", &CareerMode::AllGroundStunts)
        .required()
        .field("earning", &CareerMode::earning)
        .required()
        .field("destination", &CareerMode::destination)
        .field("controlButtonsDrive", &CareerMode::controlButtonsDrive)
        .field("instructionPanel", &CareerMode::instructionPanel)
        .required()
        .field("bikeChaseCam", &CareerMode::bikeChaseCam)
        .required()
        .field("vehicles", &CareerMode::vehicles)
        .field("positionInEachLevel", &CareerMode::positionInEachLevel)
        .field("levels", &CareerMode::levels)
        .field("totalCheckpointsIn", &CareerMode::totalCheckpointsIn)
        .field("instructionPanelOKButton", &CareerMode::instructionPanelOKButton)
        .field("currentLevel", &CareerMode::currentLevel)
        .field("arrow", &CareerMode::arrow)
        .field("checkpointsStatus", &CareerMode::checkpointsStatus)
        .required()
        .readOnly("totalCheckPointsCollected",
                  [](const CareerMode&) { return Json(CareerMode::totalCheckPointsCollected); })
        .field("missionDescription", &CareerMode::missionDescription)
        .required()
        .field("instructions", &CareerMode::instructions)
        .field("ran", &CareerMode::ran)
        .field("message", &CareerMode::message)
        .field("TotalChar", &CareerMode::TotalChar)
        .field("i", &CareerMode::i)
        .op("incrementTarget", &CareerMode::incrementTarget)
        .op("activateLevelCheckPoints", &CareerMode::activateLevelCheckPoints)
        .op("cancelInstructionPanel", &CareerMode::cancelInstructionPanel)
        .op("spawnPlayerVehicle", &CareerMode::spawnPlayerVehicle)
        .op("chooseDestination", &CareerMode::chooseDestination)
        .op("showInstructionPanel", &CareerMode::showInstructionPanel);
}

namespace {
void placeAt(Object& o, Object& pose) {
    o.transform().setPosition(pose.transform().position());
    o.transform().setRotation(pose.transform().rotation());
}
}  // namespace

// Turns the 1-based stored level into a 0-based index, so level 15 gives 14. Both lists are
// checked because callers use the result on either without a further test.
int CareerMode::levelIndex(const char* step) const {
    // The level number comes from the store, which a damaged file or a person may change.
    if (currentLevel >= 1 && size_t(currentLevel) <= levels.size() &&
        size_t(currentLevel) <= totalCheckpointsIn.size())
        return currentLevel - 1;
    log::warning(std::string("Career level ") + std::to_string(currentLevel) +
                 " is not a level of this scene; " + step + " skipped");
    return -1;
}

// The index is not checked here, so it must come from levelIndex and be non-negative. With 3 of 8
// rings passed the label reads "3/8".
void CareerMode::setRingCounter(int idx) {
    level::firstChildLabel(*checkpointsStatus).text =
        std::to_string(totalCheckPointsCollected) + "/" + std::to_string(totalCheckpointsIn[size_t(idx)]);
}

void CareerMode::onStart() {
    AllGroundStunts->setActive(true);
    missionDescription->text.clear();
    totalCheckPointsCollected = 0;
    level::firstChildLabel(*earning).text = level::cashLabel(engine().prefs().read(keys::TotalEarning));
    currentLevel = engine().prefs().read(keys::selectedLevelNumber);
    int idx = levelIndex("the ring counter");
    if (idx >= 0) {
        log::info("Total Checkpoints in level " + std::to_string(currentLevel) + " is " +
                  std::to_string(totalCheckpointsIn[size_t(idx)]));
        setRingCounter(idx);
    }
    log::info("CURRENT LEVEL --->>> : " + std::to_string(currentLevel));
    // Runs even when the level number was rejected above, so currentLevel must already be set and
    // is tested again inside.
    spawnPlayerVehicle();
}

void CareerMode::spawnPlayerVehicle() {
    int v = engine().prefs().read(keys::SelectedVehicleIndex);
    if (v < 0 || size_t(v) >= vehicles.size()) {
        log::warning("SelectedVehicleIndex " + std::to_string(v) + " names no vehicle; no bike is placed");
    } else {
        Object& bike = *vehicles[size_t(v)];
        auto& cam = bikeChaseCam->require<kit::BikeChaseCamera>();
        cam.target = &bike;
        cam.cameraView = bike.require<kit::MotorbikeController>().cameraView;
        if (currentLevel >= 1 && size_t(currentLevel) <= positionInEachLevel.size())
            placeAt(bike, *positionInEachLevel[size_t(currentLevel - 1)]);
        else
            log::warning("Career level " + std::to_string(currentLevel) +
                         " has no start point; the bike stays put");
        // Activated last, so whatever runs on activation finds the bike at its start point with
        // the camera already aimed at it.
        bike.setActive(true);
    }
    // The ground arrow must be in place before chooseDestination, which aims it through
    // assignTarget. An unusable vehicle index does not stop this part: the arrow and the mission
    // panel are still set up.
    arrow = &engine().requireWithTag(tags::arrow);
    chooseDestination();
    showInstructionPanel();
}

// Levels 1 to 8 aim the arrow at entry 0 and levels 9 to 15 at entry 1, though entry 0 is the one
// shown in both cases. Any other level leaves the message and the arrow's target as they were.
// TotalChar has to be set along with message, because the typing routine passes it on with every
// letter.
void CareerMode::chooseDestination() {
    if (currentLevel >= 1 && currentLevel <= 8) {
        log::info("Level between 1-5");
        level::sceneEntry(destination, 0, "destination")->setActive(true);
        level::sceneEntry(destination, 1, "destination")->setActive(false);
        message = instructions.at(0);
        TotalChar = int32_t(message.size());
        assignTarget(*destination[0]);
    } else if (currentLevel >= 9 && currentLevel <= 15) {
        log::info("Level between 6-10");
        level::sceneEntry(destination, 0, "destination")->setActive(true);
        level::sceneEntry(destination, 1, "destination")->setActive(false);
        message = instructions.at(0);
        TotalChar = int32_t(message.size());
        // The scene keeps this entry on the airplane base, where these levels take off too.
        assignTarget(*destination[1]);
    }
}

void CareerMode::assignTarget(Object& target) {
    arrow->require<myLookAt>().target = &target;
}

void CareerMode::showInstructionPanel() {
    instructionPanel->setActive(true);
    // The bike waits for OK, whatever drives it.
    kit::holdControlsWhile(engine(), *instructionPanel, kit::ControlHold::Still);
    startRoutine(TypeText());
}

// Each letter costs one frame plus a 0.02 s wait, so a 48-letter message takes at least 0.96 s.
// The loop walks bytes, as TotalChar counts them, so a multi-byte character would be typed in
// pieces.
Routine CareerMode::TypeText() {
    std::string text = message;  // the routine owns its copy: the field may change meanwhile
    for (char ch : text) {
        level::typeLetter(ch, *missionDescription, i, TotalChar, *instructionPanelOKButton);
        co_await nextFrame();
        co_await waitSeconds(0.02);
    }
}

void CareerMode::cancelInstructionPanel() {
    // The ride's clock starts when the bike is let go, not while the mission is read.
    if (rideStart_ < 0) rideStart_ = engine().clock().fixedTime();
    // Ends the hold taken in showInstructionPanel. A repeated call comes through here again but
    // keeps the first start time, since rideStart_ is set only while negative.
    kit::releaseControls(engine());
    instructionPanel->setActive(false);
    controlButtonsDrive->setActive(true);
}

void CareerMode::activateLevelCheckPoints() {
    int idx = levelIndex("the rings");
    if (idx < 0) return;
    Object& rings = *levels[size_t(idx)];
    rings.setActive(true);
    // From here on assignTarget steers the air arrow, so this switch must come before the first
    // ring is assigned.
    arrow = &engine().requireWithTag(tags::takeoffarrow);
    log::info("Arrow--->>" + arrow->name());
    // The count doubles as the index of the next ring: 0 at the start of a level. Clamping at 0
    // keeps a negative count from turning into a huge size_t.
    Object* ring = rings.child(size_t(std::max(0, totalCheckPointsCollected)));
    if (!ring)
        throw SceneError("'" + rings.path() + "' has no ring " + std::to_string(totalCheckPointsCollected));
    assignTarget(*ring);
    checkpointsStatus->setActive(true);
}

void CareerMode::incrementTarget() {
    int idx = levelIndex("the ring report");
    if (idx < 0) return;
    Object& rings = *levels[size_t(idx)];
    int n = int(rings.childCount());
    log::info("No of Childs---->>>" + std::to_string(n));
    log::info("nCheckpoint Count--->>  " + std::to_string(totalCheckPointsCollected));
    // With three rings, the first pass hides ring 0, raises the count to 1, then aims at and shows
    // ring 1. The third pass hides ring 2 and finds no next one. The bound keeps child() from
    // being asked for a ring past the end.
    if (totalCheckPointsCollected < n) {
        rings.child(size_t(totalCheckPointsCollected))->setActive(false);
        ++totalCheckPointsCollected;
        if (totalCheckPointsCollected < n) {
            Object& next = *rings.child(size_t(totalCheckPointsCollected));
            assignTarget(next);
            next.setActive(true);
        }
    }
    setRingCounter(idx);
    // Completion is judged by the scene's totalCheckpointsIn, not by the number of ring objects.
    // If that total were larger than the child count, the count would stop short and the level
    // would never complete.
    if (totalCheckPointsCollected != totalCheckpointsIn[size_t(idx)]) return;

    auto& prefs = engine().prefs();
    int part = prefs.read(keys::PartAttached);
    const char* panel = part == parts::Wings       ? tags::jetControl
                        : part == parts::Propeller ? tags::propellerControl
                        : part == parts::Heli      ? tags::heliControl
                                                   : nullptr;
    if (panel)
        engine().requireWithTag(panel).setActive(false);
    else
        log::warning("PartAttached " + std::to_string(part) + " names no flight panel; none is hidden");
    int completed = prefs.read(keys::careerModeLevelsCompleted);
    int played = prefs.read(keys::selectedLevelNumber);
    // Only the first unfinished level advances progress: with 4 completed, finishing level 5
    // stores 5, while replaying level 3 changes nothing. The limit of 14 keeps the stored value
    // from passing 15 here.
    if (completed <= 14 && played == completed + 1) {
        prefs.write(keys::careerModeLevelsCompleted, completed + 1);
        log::info("Career Mode Completed Levels --->>> " + std::to_string(completed + 1));
    }
    // Drawn once and kept in ran, so the cash added and the amount on the label agree.
    ran = engine().random().range(300, 400);
    level::addCash(engine(), ran);
    levelCompleteEarningTxt->text = std::to_string(ran) + " $";
    showBestTime();
    engine().requireWithTag(tags::gameManager).require<GameManager>().LevelComplete();
}

// The label stays empty when the ride never started or no best exists. With 1:12.4 stored, a ride
// of 70 s shows "New best!" and one of 75 s shows "Best 1:12.4". A time that record refuses also
// falls through to the stored best.
void CareerMode::showBestTime() {
    std::string line;
    if (rideStart_ < 0) {
        log::info("Best times: the ride never started; no time kept");
    } else {
        int ms = besttimes::elapsedMs(rideStart_, engine().clock().fixedTime());
        if (besttimes::record(engine(), currentLevel, ms))
            line = "New best!";
        else if (auto best = besttimes::read(engine(), currentLevel))
            line = "Best " + besttimes::format(*best);
    }
    // The label is not marked as required in the description above, so it may be unset; the time
    // has been recorded by then either way.
    if (bestTimeTxt.get()) bestTimeTxt->text = line;
}
