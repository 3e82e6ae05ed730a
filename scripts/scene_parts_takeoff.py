"""The take-off package's parts of the "Game Play" scene, read by gen_game_play.py.

The transformation components on every bike root and the zone components on the two bases
point at objects of the scene (canvases, cameras, the black screen), so the scene adds
them where it places the bikes and the bases. Their templates come from
gen_takeoff_templates.py.
"""

# How far each piece slides out of the body (local to the bike root), and the stretched
# shape of the body, per aircraft.
JET_SCALE = [1.5, 1.15, 2.0]
JET_LEFT_WING = [-1.45, 0.85, -0.1]
JET_RIGHT_WING = [1.45, 0.85, -0.1]
PROPELLER_SCALE = [1.35, 1.1, 1.7]
PROPELLER_LEFT_WING = [-1.35, 1.05, 0.2]
PROPELLER_RIGHT_WING = [1.35, 1.05, 0.2]
HELI_SCALE = [1.25, 1.3, 1.45]
HELI_ROTOR = [0, 2.1, 0]
HELI_LIFT = 0.5
# The car camera pulled in close and low for the helicopter.
HELI_CAM_DISTANCE = 8
HELI_CAM_HEIGHT = 3
# The helicopter base's take-off buttons, a root of the scene.
HELI_BUTTONS = "HelicopterBaseButtons"


def bike_root_components(paths):
    bike = paths.get("bike")
    if not bike:
        return []
    shared = dict(Blackscreen=paths["blackscreen"], driveCanvasConttrols=paths["controls"],
                  multiPurposeCameerRig=paths["flightRig"])
    return [
        {"type": "CarCameraSettings", "distance": 6.0, "height": 2.0},
        dict({"type": "CarSizeAnimation", "enabled": False}, soundMaster="SoundMaster", metalHitSound="metalHit",
             jetWingPlaneVehicleTemplate="JetPlane", takeOffSpawnPostion=paths["airSpawn"],
             JetWingPlaneControllerUI=paths["jetControl"], driveCanvas=paths["driveCanvas"],
             bikeCam=paths["bikeCam"], driveCamObj=paths["takeOffCam"], CamPosition=paths["camPosition"],
             leftWing=bike + "/LeftWing", rightWing=bike + "/RightWing", carPosition=JET_SCALE,
             leftWingPosition=JET_LEFT_WING, rightWingPosition=JET_RIGHT_WING, **shared),
        dict({"type": "AirCraftSizeAnimation", "enabled": False}, soundMaster="SoundMaster", metalHitSound="metalHit",
             aircraftVehicleTemplate="PropellerPlane", takeOffSpawnPostion=paths["airSpawn"],
             airCraftControllerUI=paths["propellerControl"], CamPosition=paths["camPosition"],
             driveCamObj=paths["takeOffCam"], driveCanvas=paths["driveCanvas"], leftWing=bike + "/LeftWing",
             rightWing=bike + "/RightWing", carScale=PROPELLER_SCALE, leftWingPosition=PROPELLER_LEFT_WING,
             rightWingPosition=PROPELLER_RIGHT_WING, **shared),
        dict({"type": "HelicopterSizeAnimation", "enabled": False}, helicopterVehicleTemplate="Helicopter",
             takeOffSpawnPostion=paths["helicopterBase"] + "/TakeOffSpawn", touchCanvas=paths["heliControl"],
             CamPosition=paths["helicopterBase"] + "/CamPosition", driveCamObj=paths["bikeCam"],
             camHeight=HELI_CAM_HEIGHT, camDistance=HELI_CAM_DISTANCE, driveCam=paths["takeOffCam"],
             HeliPropellerWing=bike + "/Rotor", carScale=HELI_SCALE, HeliPropellerWingPosition=HELI_ROTOR,
             heightValue=HELI_LIFT, **shared),
    ]


def placement_components(name, paths):
    if name == "AirplaneBase":
        base = paths["airplaneBase"]
        return [{"type": "TakeOff", "RotatingObject": base + "/RotatingObject",
                 "driveConttrolsButtons": paths["controls"], "Blackscreen": paths["blackscreen"],
                 "spawnPostion": base + "/BikeSpawn", "jetPlaneButton": base + "/Buttons/JetPlaneButton",
                 "airCraftButton": base + "/Buttons/AirCraftButton",
                 "HelicopterPropellerButton": base + "/Buttons/HelicopterPropellerButton",
                 "_bikeCam": paths["bikeCam"], "driveCam": paths["takeOffCam"]}]
    if name == "HelicopterBase":
        base = paths["helicopterBase"]
        return [{"type": "HelicopterTakeOff", "driveConttrolsButtons": paths["controls"],
                 "Blackscreen": paths["blackscreen"], "spawnPostion": base + "/BikeSpawn",
                 "jetPlaneButton": HELI_BUTTONS + "/JetPlaneButton",
                 "airCraftButton": HELI_BUTTONS + "/AirCraftButton",
                 "HelicopterPropellerButton": HELI_BUTTONS + "/HelicopterPropellerButton"}]
    return []


def jet_control_components(paths):
    """The jet panel's hint: a slow pulse, switched on at the swap while the tutorial is new."""
    return [{"type": "PathAnimation", "enabled": False, "times": [0, 0.6, 1.2],
             "scales": [[1, 1, 1], [1.04, 1.04, 1], [1, 1, 1]], "loop": True}]


def extra_roots(paths):
    # The helicopter base's buttons: the rotor button's press starts its cut scene.
    import gen_takeoff_templates as t
    click = {"target": paths["helicopterBase"], "call": "HelicopterTakeOff.startCutScene"}
    return [t.buttons(HELI_BUTTONS, click)]
