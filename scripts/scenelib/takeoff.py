"""The take-off package: the two bases, the three aircraft, the explosion and the flight
camera rig (templates), and its parts of the "Game Play" scene.

The transformation components on every bike root and the zone components on the two bases
point at objects of the "Game Play" scene (canvases, cameras, the black screen), so the
scene adds them where it places the bikes and the bases.
"""
import math

from . import style
from .build import box_collider as box
from .build import comp, idle, mesh, model, obj
from .ui import BOTTOM, button

# Where the aircraft appear above the runway (local to the airplane base), facing +z: high
# and ahead, clear of the hangar, the tower and the ground, so nothing blasts them at once.
AIR_SPAWN = [0.0, 40.0, 80.0]
# The bike's root rides 0.6 m above the road; parked a little higher so it settles.
BIKE_PARK = [0.0, 0.65, 0.0]
# The helicopter appears hovering over the middle of its pad.
HELI_SPAWN = [0.0, 2.5, 0.0]

DARK = (0.18, 0.19, 0.21, 1)
YELLOW = (1.0, 0.82, 0.1, 1)
ORANGE = (1.0, 0.45, 0.05, 1)


def take_off_button(name, text, x, click=None):
    # A row in the bottom middle, between the driving pads in the two bottom corners.
    return button(name, text, [click] if click else [], pos=(x, 60), size=(320, 110), color=style.ACCENT,
                  anchor=BOTTOM, font=style.BODY, text_color=style.INK, inset=(0, 0), active=False)


def buttons(name="Buttons", heli_click=None):
    """Screen-space buttons of a zone; only the helicopter base's rotor button is ever shown."""
    return obj(name, comps=[comp("Canvas", sortingOrder=5)], children=[
        take_off_button("JetPlaneButton", "JET TAKE OFF", -360),
        take_off_button("AirCraftButton", "PLANE TAKE OFF", 0),
        take_off_button("HelicopterPropellerButton", "TAKE OFF", 360, heli_click),
    ])


def orbit_keys(radius, height, seconds, steps=8):
    """A circle round the parked bike, always facing it, so the camera behind it looks on."""
    times, positions, rotations = [], [], []
    for k in range(steps + 1):
        a = 2 * math.pi * k / steps
        times.append(round(seconds * k / steps, 3))
        positions.append([round(BIKE_PARK[0] + radius * math.sin(a), 3), height,
                          round(BIKE_PARK[2] + radius * math.cos(a), 3)])
        rotations.append([0, round(math.degrees(a) + 180, 3), 0])
    return times, positions, rotations


def airplane_base():
    times, positions, rotations = orbit_keys(4.0, 1.8, 10.0)
    return obj("AirplaneBase", comps=[
        box([20, 4, 20], trigger=True, center=[0, 2, 0]),
        comp("PathAnimation", enabled=False, target="AirplaneBase/RotatingObject", times=times,
             positions=positions, rotations=rotations, loop=True),
    ], children=[
        obj("BikeSpawn", pos=BIKE_PARK),
        obj("TakeOffSpawn", pos=AIR_SPAWN),
        obj("CamPosition", pos=[AIR_SPAWN[0], AIR_SPAWN[1] + 6, AIR_SPAWN[2] - 24]),
        # What the take-off camera follows round the bike; the camera follows car-like things only.
        obj("RotatingObject", active=False, pos=positions[0], rot=rotations[0], comps=[comp("CarVehicle")]),
        buttons(),
        # The apron and the runway are the level's ground; the base adds its buildings.
        # Beside the apron, off the bike's way in and the aircraft's way out.
        obj("Hangar", pos=[-42, 0, -25], comps=[box([28, 12, 22], center=[0, 6, 0]),
                                               model("hangar", "box", [28, 12, 22])]),
        obj("Tower", pos=[32, 0, -20], comps=[box([5, 18, 5], center=[0, 9, 0]),
                                             model("tower", "cylinder", [5, 18, 5])],
            children=[obj("Cab", pos=[0, 19.5, 0], comps=[model("tower_cab", "box", [7, 3, 7])])]),
    ])


def helicopter_base():
    # Its buttons are the scene's (HelicopterBaseButtons): the rotor button calls the zone
    # component, which the scene adds where it places the base.
    return obj("HelicopterBase", comps=[box([16, 4, 16], trigger=True, center=[0, 2, 0])], children=[
        obj("BikeSpawn", pos=BIKE_PARK),
        obj("TakeOffSpawn", pos=HELI_SPAWN),
        obj("CamPosition", pos=[0, HELI_SPAWN[1] + 4, -14]),
        obj("Pad", pos=[0, 0.03, 0], comps=[model("heli_pad", "cylinder", [20, 0.05, 20])]),
        # the pad's model draws the letter
        obj("Letter", children=[obj("Left", pos=[-1.6, 0.07, 0]), obj("Right", pos=[1.6, 0.07, 0]),
                                obj("Bar", pos=[0, 0.07, 0])]),
    ])


def aircraft_root(name, controller, collider_size, mass, parts, first=None, top_speed=120.0):
    children = ([first] if first else []) + parts
    return obj(name, tag="Player", comps=[
        comp("RigidBody", mass=mass, useGravity=False, angularDrag=2.0),
        comp("EngineSound", topSpeed=top_speed, volume=0.3),
        box(collider_size),
        controller,
        comp("Blasting", blastingTemplate="Explosion"),
    ], children=children)


def stunt_guard(size):
    # Flying through a ground stunt's trigger (low over a ramp) must not pay a stunt.
    return obj("StuntGuard", comps=[box(size, trigger=True), comp("Ignore")])


def jet():
    c = comp("AircraftController", cruiseSpeed=60.0, maxSpeed=90.0, minSpeed=30.0, thrust=12.0, pitchRate=23.0,
             rollRate=180.0, yawRate=10.0, alignRate=4.0, maxBank=68.0)
    parts = [
        obj("Fuselage", comps=[model("jet", "box", [1.6, 1.6, 11])]),
        obj("Nose", pos=[0, 0, 6.2], rot=[90, 0, 0]),
        obj("Canopy", pos=[0, 0.9, 2.8]),
        obj("Wings", pos=[0, -0.1, -0.5]),
        obj("Tail", pos=[0, 1.4, -4.6]),
        obj("Elevators", pos=[0, 0.2, -4.8]),
        obj("Exhaust", pos=[0, 0, -5.8], rot=[90, 0, 0],
            comps=[model("jet_glow", "cylinder", [1.0, 0.4, 1.0]), idle(pulse=0.12, pulseRate=6)]),
        stunt_guard([3, 2, 12]),
    ]
    return aircraft_root("JetPlane", c, [11, 1.8, 12], 1200.0, parts)


def propeller_plane():
    c = comp("AircraftController", cruiseSpeed=35.0, maxSpeed=50.0, minSpeed=18.0, thrust=6.0, pitchRate=29.0,
             rollRate=120.0, yawRate=15.0, alignRate=3.0, maxBank=61.0)
    parts = [
        obj("Fuselage", rot=[90, 0, 0]),
        obj("Body", comps=[model("propeller_plane", "box", [1.4, 1.4, 8])]),
        obj("Wings", pos=[0, 0.5, 0.8]),
        obj("Tail", pos=[0, 1.0, -3.6]),
        obj("Elevators", pos=[0, 0.3, -3.6]),
        obj("Spinner", pos=[0, 0, 4.2], rot=[90, 0, 0]),
        obj("Propeller", pos=[0, 0, 4.05],
            comps=[model("propeller", "box", [3.0, 0.2, 0.08]), idle(spinAxis=[0, 0, 1], spinSpeed=1440)]),
        stunt_guard([2.5, 2, 9]),
    ]
    return aircraft_root("PropellerPlane", c, [10, 1.6, 9], 800.0, parts, top_speed=70.0)


def helicopter():
    c = comp("HelicopterController")
    fire = obj("Fire", active=False, pos=[0, 1.2, 0], children=[
        obj("Flame%d" % k, pos=[0.5 * math.cos(k * 2.094), 0.3 * k, 0.5 * math.sin(k * 2.094)],
            comps=[mesh("cone", ORANGE if k % 2 else YELLOW, [1.4 - 0.3 * k, 2.0, 1.4 - 0.3 * k])])
        for k in range(3)])
    parts = [
        obj("Cabin", comps=[model("helicopter", "sphere", [3.0, 3.0, 3.0])]),
        obj("Boom", pos=[0, 0.3, -3.4]),
        obj("TailRotor", pos=[0.35, 0.6, -5.5],
            comps=[model("tail_rotor", "box", [0.05, 1.6, 0.2]), idle(spinAxis=[1, 0, 0], spinSpeed=1800)]),
        obj("Mast", pos=[0, 1.7, 0]),
        obj("Rotor", pos=[0, 2.05, 0], comps=[model("main_rotor", "box", [9, 0.06, 0.35]), idle(spinSpeed=720)]),
        obj("Rotor2", pos=[0, 2.05, 0], rot=[0, 90, 0],
            comps=[model("main_rotor", "box", [9, 0.06, 0.35]), idle(spinSpeed=720)]),
        obj("SkidL", pos=[-0.9, -1.5, 0]),
        obj("SkidR", pos=[0.9, -1.5, 0]),
        stunt_guard([3, 3, 6.5]),
    ]
    # The fire is the first child: a crash shows it for the moment before the explosion.
    return aircraft_root("Helicopter", c, [3, 3.2, 6.5], 900.0, parts, first=fire, top_speed=30.0)


def explosion():
    # Nothing here removes or hides the explosion: its routine must live on until the level
    # has failed. It has no collider, so it can touch nothing.
    return obj("Explosion", comps=[
        comp("AfterBlast"),
        comp("AudioSource", clip="explosion", playOnAwake=True),
    ], children=[
        obj("Ball", comps=[mesh("sphere", ORANGE, [2, 2, 2]),
                           comp("PathAnimation", times=[0, 0.6, 1.2], scales=[[0.5, 0.5, 0.5], [5, 5, 5], [6, 6, 6]],
                                loop=False)]),
        obj("Core", comps=[mesh("sphere", YELLOW, [1.5, 1.5, 1.5]),
                           comp("PathAnimation", times=[0, 0.5, 1.2], scales=[[0.5, 0.5, 0.5], [4, 4, 4], [3, 3, 3]],
                                loop=False)]),
        obj("Smoke", pos=[0, 3, 0], comps=[mesh("sphere", DARK, [3, 3, 3]),
                                           comp("PathAnimation", times=[0, 1.2, 4.0],
                                                positions=[[0, 1, 0], [0, 5, 0], [0, 12, 0]],
                                                scales=[[0.2, 0.2, 0.2], [3, 3, 3], [6, 6, 6]], loop=False)]),
    ])


def flight_camera_rig():
    # Draws over the take-off camera (depth 1). The jet's auto-follow camera is switched on
    # at the swap; the follow-target camera only waits for a target.
    return obj("FlightCameraRig", tag="jetCam", comps=[
        comp("Camera", fieldOfView=60.0, nearClip=0.3, farClip=3000.0, depth=1),
        comp("AutoFollowCamera", enabled=False),
        comp("FollowTargetCamera"),
    ])


def templates(out):
    docs = {
        "AirplaneBase": airplane_base(),
        "HelicopterBase": helicopter_base(),
        "JetPlane": jet(),
        "PropellerPlane": propeller_plane(),
        "Helicopter": helicopter(),
        "Explosion": explosion(),
        "FlightCameraRig": flight_camera_rig(),
    }
    for name, doc in docs.items():
        out.write("templates/%s.json" % name, doc)


# ---------------------------------------------------------------- parts of "Game Play"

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
    return [buttons(HELI_BUTTONS, (paths["helicopterBase"], "HelicopterTakeOff.startCutScene"))]
