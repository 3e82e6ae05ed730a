/*
 * Drives the tutorial as a chain of steps, each started by a call from outside or by a counter
 * reaching its goal. onStart places the bike and types the instruction while the controls are
 * held; closeInstructionPanel hands them back. incrementGroundStunts then counts up to the arrow
 * that points at the take-off place, activateLevelCheckPoints opens the ring course, and
 * incrementCheckpoint moves from ring to ring until the completion panel. TutorialCheckpointsCount
 * is both the number of rings passed and the index of the current one.
 */
#include "game/level/TutorialMode.h"

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "game/effects/myLookAt.h"
#include "game/level/GameManager.h"
#include "game/level/LevelSupport.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "kit/input/VehicleControls.h"
#include "kit/cameras/BikeChaseCamera.h"

using namespace sky;

SKY_DESCRIBE(TutorialMode) {
    c.field("alertMessage", &TutorialMode::alertMessage)
        .field("totalEarningUi", &TutorialMode::totalEarningUi)
        .required()
        .field("jetAndAircraftTakeOff", &TutorialMode::jetAndAircraftTakeOff)
        .field("extraStunts", &TutorialMode::extraStunts)
        .required()
        .field("veloBike", &TutorialMode::veloBike)
        .required()
        .field("tutorialAirCheckpoints", &TutorialMode::tutorialAirCheckpoints)
        .field("tutorialCompletePanel", &TutorialMode::tutorialCompletePanel)
        .field("checkpontCountUiImage", &TutorialMode::checkpontCountUiImage)
        .field("stuntCountUiImage", &TutorialMode::stuntCountUiImage)
        .field("spawnPosition", &TutorialMode::spawnPosition)
        .required()
        .field("controlButtonsDrive", &TutorialMode::controlButtonsDrive)
        .field("instructionPanel", &TutorialMode::instructionPanel)
        .required()
        .field("driveCam", &TutorialMode::driveCam)
        .required()
        .field("missionDescription", &TutorialMode::missionDescription)
        .field("messageDisplay", &TutorialMode::messageDisplay)
        .field("instructionPanelOKButton", &TutorialMode::instructionPanelOKButton)
        .field("instructions", &TutorialMode::instructions)
        .field("TutorialCheckpointsCount", &TutorialMode::TutorialCheckpointsCount)
        .field("StuntsCount", &TutorialMode::StuntsCount)
        .field("message", &TutorialMode::message)
        .field("TotalChar", &TutorialMode::TotalChar)
        .field("i", &TutorialMode::i)
        .op("incrementGroundStunts", &TutorialMode::incrementGroundStunts)
        .op("incrementCheckpoint", &TutorialMode::incrementCheckpoint)
        .op("activateLevelCheckPoints", &TutorialMode::activateLevelCheckPoints)
        .op("closeInstructionPanel", &TutorialMode::closeInstructionPanel)
        .op("displayMessageAfterStuntsComplete", &TutorialMode::displayMessageAfterStuntsComplete)
        .op("spawnPlayerVehicle", &TutorialMode::spawnPlayerVehicle)
        .op("showInstructionPanel", &TutorialMode::showInstructionPanel)
        .op("onStuntsCompletes", &TutorialMode::onStuntsCompletes)
        .op("showMessageDisplay", &TutorialMode::showMessageDisplay)
        .op("showTutorialCompletePanel", &TutorialMode::showTutorialCompletePanel);
}

namespace {
constexpr int kStuntsNeeded = 2;
// The ring list needs at least this many entries. The test for a following ring in
// incrementCheckpoint has its own limit of 1, which is kRings - 2, so the two must change
// together.
constexpr int kRings = 3;
}  // namespace

// Sets the flag on the GameManager found by tag. The flag is a plain bool and not a count, so one
// call with false clears it however many panels set it.
void TutorialMode::setOtherDialog(bool open) {
    engine().requireWithTag(tags::gameManager).require<GameManager>().isAnyOtherDialouge = open;
}

// message and TotalChar must be set before spawnPlayerVehicle, because that call leads straight to
// TypeText, which reads both. An empty instructions list throws in sceneEntry before the bike is
// placed.
void TutorialMode::onStart() {
    level::firstChildLabel(*totalEarningUi).text =
        level::cashLabel(engine().prefs().read(keys::TotalEarning));
    message = level::sceneEntry(instructions, 0, "instructions");
    TotalChar = int32_t(message.size());
    extraStunts->setActive(false);
    spawnPlayerVehicle();
}

// The bike is moved to the spawn point before it is activated, so it does not first appear at its
// old place.
void TutorialMode::spawnPlayerVehicle() {
    driveCam->require<kit::BikeChaseCamera>().target = &*veloBike;
    veloBike->transform().setPosition(spawnPosition->transform().position());
    veloBike->transform().setRotation(spawnPosition->transform().rotation());
    veloBike->setActive(true);
    // Hides the object that carries the first myLookAt found on or below a child, hidden ones
    // included, then stops. onStuntsCompletes shows the arrow again, and expects it to be the
    // bike's first child.
    for (auto& child : veloBike->children()) {
        if (auto* look = child->getInChildren<myLookAt>(true)) {
            look->object().setActive(false);
            break;
        }
    }
    showInstructionPanel();
}

void TutorialMode::showInstructionPanel() {
    setOtherDialog(true);
    instructionPanel->setActive(true);
    // The bike waits for OK, whatever drives it.
    kit::holdControlsWhile(engine(), *instructionPanel, kit::ControlHold::Still);
    startRoutine(TypeText());
}

// Types one letter per step, waiting a frame plus 0.01 s between letters, so 50 letters take at
// least half a second. The OK button unlocks through typeLetter, which compares the running count
// i with TotalChar; TotalChar must therefore be the length of this same message.
Routine TutorialMode::TypeText() {
    // A local copy, since the loop is suspended between letters and a change to message must not
    // disturb it.
    std::string text = message;
    for (char ch : text) {
        level::typeLetter(ch, *missionDescription, i, TotalChar, *instructionPanelOKButton);
        co_await nextFrame();
        co_await waitSeconds(0.01);
    }
}

// Ends the hold that showInstructionPanel placed on the controls, and brings up the drive buttons
// and the stunt counter for the first part of the course.
void TutorialMode::closeInstructionPanel() {
    kit::releaseControls(engine());
    messageDisplay->setActive(false);
    controlButtonsDrive->setActive(true);
    stuntCountUiImage->setActive(true);
    setOtherDialog(false);
}

void TutorialMode::displayMessageAfterStuntsComplete() {
    messageDisplay->setActive(true);
}

void TutorialMode::incrementGroundStunts() {
    ++StuntsCount;
    level::firstChildLabel(*stuntCountUiImage).text =
        "Stunts " + std::to_string(StuntsCount) + " / " + std::to_string(kStuntsNeeded);
    // Equality makes the move to the next part happen once; a later stunt still raises the count
    // but does not start it again.
    if (StuntsCount == kStuntsNeeded) {
        stuntCountUiImage->setActive(false);
        onStuntsCompletes();
    }
}

// Sends the player on to the take-off place. The bike's first child must itself carry a myLookAt,
// because require looks on that object, and it is activated and aimed at the same object that is
// shown below.
void TutorialMode::onStuntsCompletes() {
    showMessageDisplay(
        "Now Go to Airplane Base and Take Flight And Collect Chckpoints to complete Tutorial...");
    Object* arrowChild = veloBike->child(0);
    if (!arrowChild) throw SceneError("the tutorial bike has no arrow child");
    arrowChild->setActive(true);
    arrowChild->require<myLookAt>().target = &*jetAndAircraftTakeOff;
    jetAndAircraftTakeOff->setActive(true);
}

void TutorialMode::showMessageDisplay(std::string msg) {
    alertMessage->setActive(true);
    level::firstChildLabel(*alertMessage).text = msg;
    startRoutine(hideMessageDispaly());
}

Routine TutorialMode::hideMessageDispaly() {
    co_await waitSeconds(2);
    messageDisplay->setActive(false);
}

void TutorialMode::assignTarget(Object& target) {
    engine().requireWithTag(tags::takeoffarrow).require<myLookAt>().target = &target;
}

// Opens the ring at index TutorialCheckpointsCount, the first one while the count is 0, and aims
// the take-off arrow at it. The ring is looked up before anything changes, so a list that is too
// short throws with the display untouched.
void TutorialMode::activateLevelCheckPoints() {
    Object& ring =
        *level::sceneEntry(tutorialAirCheckpoints, TutorialCheckpointsCount, "tutorialAirCheckpoints");
    ring.setActive(true);
    Object& air = engine().requireWithTag(tags::takeoffarrow);
    log::info("Arrow--->>" + air.name());
    air.require<myLookAt>().target = &ring;
    stuntCountUiImage->setActive(false);
    checkpontCountUiImage->setActive(true);
    alertMessage->setActive(false);
}

// Called once per ring passed. With a count of 0, ring 1 becomes the arrow's target and is shown,
// ring 0 is hidden and the label reads "CheckPoint 1 / 3". With a count of 2 there is no next
// ring: the count becomes 3 and the tutorial completes.
void TutorialMode::incrementCheckpoint() {
    log::info("increment Air Checkpoint Tutorial Mode");
    int k = TutorialCheckpointsCount;
    if (k <= 1) {
        Object& next = *level::sceneEntry(tutorialAirCheckpoints, k + 1, "tutorialAirCheckpoints");
        assignTarget(next);
        level::sceneEntry(tutorialAirCheckpoints, k, "tutorialAirCheckpoints")->setActive(false);
        next.setActive(true);
    }
    TutorialCheckpointsCount = k + 1;
    level::firstChildLabel(*checkpontCountUiImage).text =
        "CheckPoint " + std::to_string(TutorialCheckpointsCount) + " / " + std::to_string(kRings);
    if (TutorialCheckpointsCount == kRings) {
        log::info("Tutorial Complete");
        showTutorialCompletePanel();
    }
}

void TutorialMode::showTutorialCompletePanel() {
    log::info("Show Tutorial Mode Complete Panel");
    // Written before the tag lookups below, so a scene object that cannot be found does not cost
    // the player the completed tutorial.
    engine().prefs().write(keys::Tutorial, 1);
    tutorialCompletePanel->setActive(true);
    engine().requireWithTag(tags::gameManager).require<GameManager>().completeWith(*tutorialCompletePanel);
    engine().audio().setMasterVolume(0);
    engine().requireWithTag(tags::jetControl).setActive(false);
    engine().requireWithTag(tags::checkPointStatus).setActive(false);
    setOtherDialog(true);
    // Slows the game to 45 percent behind the panel instead of stopping it. Nothing in this class
    // sets the scale or the master volume back.
    engine().clock().setTimeScale(0.45f);
}
