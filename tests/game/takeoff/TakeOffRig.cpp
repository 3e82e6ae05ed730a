/*
 * Builds in code the play scene that the take-off tests run in, and offers small helpers to read
 * it. SetUp() and rebuild() both end in the virtual build(), so what a derived fixture adds comes
 * back with each fresh scene. build() makes the shared objects first, because the three
 * transformations at its end are wired to them by pointer. These stay disabled; a test enables
 * one, runs frames and reads the outcome through spawned(), errors() and the object pointers.
 */
#include "game/takeoff/TakeOffRig.h"

#include "engine/anim/PathAnimation.h"
#include "engine/audio/Audio.h"
#include "engine/platform/ProgressStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/effects/ImageFade.h"
#include "kit/cameras/AutoFollowCamera.h"
#include "kit/cameras/CarCamera.h"
#include "kit/cameras/CarCameraSettings.h"
#include "kit/cameras/FollowTargetCamera.h"

using namespace sky;

namespace skytest {

void TakeOffRig::SetUp() {
    EngineFixture::SetUp();
    build();
}

// Pointers kept from before this call belong to the previous scene; build() sets the rig's own
// again. The log is cleared after the restart, so a count or search in one row of a table does not
// see lines of the row before.
void TakeOffRig::rebuild() {
    start({});
    log_.clear();
    build();
}

void TakeOffRig::build() {
    setPref("SelectedMode", 9);  // no mode: the swap activates no rings here
    // With 1 the jet panel's hint below stays off at the swap; 0 is the value that turns it on.
    setPref("Tutorial", 1);

    blackscreen = &make("BlackScreen");
    blackscreen->setActive(false);  // hidden before its fade hears anything, as in the scene
    auto& img = blackscreen->add<Image>();
    blackscreen->add<ImageFade>().img = &img;

    driveCanvas = &make("DriveCanvas");
    controls = &make("Controls", driveCanvas);
    auto& flight = make("FlightCanvas");
    jetControl = &make("JetControl", &flight);
    auto& hint = jetControl->add<PathAnimation>();
    hint.times = {0, 1};
    hint.scales = {{1, 1, 1}, {1.1f, 1.1f, 1}};
    hint.setEnabled(false);
    jetControl->setActive(false);
    propellerControl = &make("PropellerControl", &flight);
    propellerControl->setActive(false);
    heliControl = &make("HeliControl", &flight);
    heliControl->setActive(false);

    make("SoundMaster").add<AudioSource>();
    mainCamera = &make("TakeOffCameraMain");
    mainCamera->setTag("MainCamera");
    mainCamera->add<Camera>();
    bikeCamera = &make("BikeCamera");
    takeOffCamera = &make("TakeOffCamera");
    takeOffCamera->add<kit::CarCamera>();

    rig = &make("FlightCameraRig");
    rig->setTag("jetCam");
    // Off at first, so a test that finds it enabled knows the swap switched it on.
    rig->add<kit::AutoFollowCamera>().setEnabled(false);
    rig->add<kit::FollowTargetCamera>();
    rig->setActive(false);

    airSpawn = &make("TakeOffSpawn");
    airSpawn->transform().localPosition = {0, 40, 80};
    camPosition = &make("CamPosition");
    // 6 above the spawn and 24 short of it on z: 46 - 40 and 80 - 56.
    camPosition->transform().localPosition = {0, 46, 56};

    bike = &make("Bike");
    bike->transform().localPosition = {0, 0.65f, 0};
    body = &bike->add<RigidBody>();
    body->useGravity = false;
    body->isKinematic = true;
    bike->add<kit::CarCameraSettings>();
    auto& bodyObj = make("Body", bike);
    // The tagged collider sits two levels under the object with the body, so code that is given
    // the collider has to find its way up to the bike.
    playerCollider = &make("Collider", &bodyObj);
    playerCollider->setTag("Player");
    playerCollider->add<BoxCollider>().size = {0.7f, 1.2f, 2};
    leftWing = &make("LeftWing", bike);
    leftWing->setActive(false);
    rightWing = &make("RightWing", bike);
    rightWing->setActive(false);
    rotor = &make("Rotor", bike);
    rotor->setActive(false);

    auto* sound = &scene().findRoot("SoundMaster")->require<AudioSource>();
    AudioClipRef clang = std::make_shared<AudioClip>(AudioClip{"metalHit", 0.4});

    jet = &bike->add<CarSizeAnimation>();
    jet->setEnabled(false);
    jet->soundMaster = sound;
    jet->metalHitSound = clang;
    jet->jetWingPlaneVehicleTemplate = TemplateRef{"JetPlane"};
    jet->takeOffSpawnPostion = airSpawn;
    jet->JetWingPlaneControllerUI = jetControl;
    jet->driveCanvas = driveCanvas;
    jet->driveCanvasConttrols = controls;
    jet->Blackscreen = blackscreen;
    jet->bikeCam = bikeCamera;
    jet->driveCamObj = takeOffCamera;
    jet->multiPurposeCameerRig = rig;
    jet->CamPosition = camPosition;
    jet->leftWing = leftWing;
    jet->rightWing = rightWing;
    // Used as a scale in spite of its name: the body goes from 1, 1, 1 to the flat 1.5, 1, 1.5 and
    // ends on 1.5, 1.2, 2.
    jet->carPosition = {1.5f, 1.2f, 2};
    jet->leftWingPosition = {-1.5f, 0.9f, 0};
    jet->rightWingPosition = {1.5f, 0.9f, 0};

    propeller = &bike->add<AirCraftSizeAnimation>();
    propeller->setEnabled(false);
    propeller->soundMaster = sound;
    propeller->metalHitSound = clang;
    propeller->aircraftVehicleTemplate = TemplateRef{"PropellerPlane"};
    propeller->takeOffSpawnPostion = airSpawn;
    propeller->airCraftControllerUI = propellerControl;
    propeller->multiPurposeCameerRig = rig;
    propeller->CamPosition = camPosition;
    propeller->driveCamObj = takeOffCamera;
    propeller->driveCanvas = driveCanvas;
    propeller->driveCanvasConttrols = controls;
    propeller->Blackscreen = blackscreen;
    propeller->leftWing = leftWing;
    propeller->rightWing = rightWing;
    propeller->carScale = {1.3f, 1.1f, 1.7f};
    propeller->leftWingPosition = {-1.3f, 1, 0};
    propeller->rightWingPosition = {1.3f, 1, 0};

    heli = &bike->add<HelicopterSizeAnimation>();
    heli->setEnabled(false);
    heli->helicopterVehicleTemplate = TemplateRef{"Helicopter"};
    heli->takeOffSpawnPostion = airSpawn;
    heli->touchCanvas = heliControl;
    heli->multiPurposeCameerRig = rig;
    heli->CamPosition = camPosition;
    heli->driveCamObj = bikeCamera;
    heli->camHeight = 3;
    heli->camDistance = 8;
    heli->driveCanvasConttrols = controls;
    heli->Blackscreen = blackscreen;
    heli->driveCam = &takeOffCamera->require<kit::CarCamera>();
    heli->HeliPropellerWing = rotor;
    heli->carScale = {1.25f, 1.3f, 1.45f};
    heli->HeliPropellerWingPosition = {0, 2.1f, 0};
    heli->heightValue = 0.5f;
    frames(1);
}

// Values outlive rebuild(), and build() here rewrites just SelectedMode and Tutorial. A test
// therefore sets those two after rebuild(), while a key such as PartAttached keeps its last value
// until it is written again.
void TakeOffRig::setPref(const char* key, int value) {
    engine().prefs().write(key, value);
}

std::vector<std::string> TakeOffRig::errors() const {
    std::vector<std::string> out;
    for (auto& l : log_.lines())
        if (l.rfind("error:", 0) == 0) out.push_back(l);
    return out;
}

// Looks at root objects only and matches the whole name. The result is null when there is none;
// otherwise it is a borrowed pointer, good only as long as the object stays in the scene.
Object* TakeOffRig::spawned(const std::string& name) {
    for (auto& r : scene().roots())
        if (r->name() == name) return r.get();
    return nullptr;
}

}  // namespace skytest
