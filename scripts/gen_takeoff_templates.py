#!/usr/bin/env python3
"""Builds the take-off templates: the two bases, the three aircraft, the explosion and the
flight camera rig.

    python3 scripts/gen_takeoff_templates.py

writes assets/templates/{AirplaneBase,HelicopterBase,JetPlane,PropellerPlane,Helicopter,
Explosion,FlightCameraRig}.json. The zone components themselves point at objects of the
"Game Play" scene, so the scene adds them where it places the bases (see
scene_parts_takeoff.py beside this script).
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "assets", "templates")

# Where the aircraft appear above the runway (local to the airplane base), facing +z: high
# and ahead, clear of the hangar, the tower and the ground, so nothing blasts them at once.
AIR_SPAWN = [0.0, 40.0, 80.0]
# The bike's root rides 0.6 m above the road; parked a little higher so it settles.
BIKE_PARK = [0.0, 0.65, 0.0]
# The helicopter appears hovering over the middle of its pad.
HELI_SPAWN = [0.0, 2.5, 0.0]

GREY = (0.72, 0.74, 0.78, 1)
DARK = (0.18, 0.19, 0.21, 1)
WHITE = (0.95, 0.95, 0.95, 1)
YELLOW = (1.0, 0.82, 0.1, 1)
ORANGE = (1.0, 0.45, 0.05, 1)


def obj(name, *, tag=None, active=None, pos=None, rot=None, scale=None, comps=None, children=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(float(v), 3) for v in pos]
    if rot is not None:
        o["rotation"] = [round(float(v), 3) for v in rot]
    if scale is not None:
        o["scale"] = [round(float(v), 3) for v in scale]
    if comps:
        o["components"] = [c for c in comps if c]
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def mesh(shape, color, size, **extra):
    return comp("MeshRenderer", mesh=shape, color=list(color), size=list(size), **extra)


def box(size, trigger=False, center=None):
    c = comp("BoxCollider", size=list(size))
    if trigger:
        c["isTrigger"] = True
    if center is not None:
        c["center"] = list(center)
    return c


def ui(name, x, y, w, h, *, active=None, comps=None, children=None):
    rt = comp("RectTransform", sizeDelta=[w, h], anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])
    return obj(name, active=active, pos=[x, y, 0], comps=[rt] + (comps or []), children=children)


def take_off_button(name, text, x, click=None):
    b = comp("Button", onClick=[click] if click else [])
    return ui(name, x, -220, 300, 90, active=False,
              comps=[comp("Image", color=[0.95, 0.55, 0.1, 1]), b],
              children=[ui("Label", 0, 0, 300, 90, comps=[comp("Text", text=text, fontSize=30,
                                                                   color=[0.1, 0.1, 0.1, 1])])])


def buttons(name="Buttons", heli_click=None):
    """Screen-space buttons of a zone; only the helicopter base's rotor button is ever shown."""
    return obj(name, comps=[comp("Canvas", sortingOrder=5)], children=[
        take_off_button("JetPlaneButton", "JET TAKE OFF", -340),
        take_off_button("AirCraftButton", "PLANE TAKE OFF", 0),
        take_off_button("HelicopterPropellerButton", "TAKE OFF", 340, heli_click),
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
                                               mesh("box", GREY, [28, 12, 22], offset=[0, 6, 0])]),
        obj("Tower", pos=[32, 0, -20], comps=[box([5, 18, 5], center=[0, 9, 0]),
                                             mesh("cylinder", GREY, [5, 18, 5], offset=[0, 9, 0])],
            children=[obj("Cab", pos=[0, 19.5, 0], comps=[mesh("box", (0.3, 0.55, 0.7, 1), [7, 3, 7])])]),
    ])


def helicopter_base():
    # Its buttons are the scene's (HelicopterBaseButtons): the rotor button calls the zone
    # component, which the scene adds where it places the base.
    return obj("HelicopterBase", comps=[box([16, 4, 16], trigger=True, center=[0, 2, 0])], children=[
        obj("BikeSpawn", pos=BIKE_PARK),
        obj("TakeOffSpawn", pos=HELI_SPAWN),
        obj("CamPosition", pos=[0, HELI_SPAWN[1] + 4, -14]),
        obj("Pad", pos=[0, 0.03, 0], comps=[mesh("cylinder", (0.3, 0.3, 0.32, 1), [20, 0.05, 20])]),
        obj("Letter", children=[
            obj("Left", pos=[-1.6, 0.07, 0], comps=[mesh("box", WHITE, [0.8, 0.02, 6])]),
            obj("Right", pos=[1.6, 0.07, 0], comps=[mesh("box", WHITE, [0.8, 0.02, 6])]),
            obj("Bar", pos=[0, 0.07, 0], comps=[mesh("box", WHITE, [2.4, 0.02, 0.8])]),
        ]),
    ])


def aircraft_root(name, controller, collider_size, mass, parts, first=None):
    children = ([first] if first else []) + parts
    return obj(name, tag="Player", comps=[
        comp("RigidBody", mass=mass, useGravity=False, angularDrag=2.0),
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
        obj("Fuselage", comps=[mesh("box", GREY, [1.6, 1.6, 11])]),
        obj("Nose", pos=[0, 0, 6.2], rot=[90, 0, 0], comps=[mesh("cone", GREY, [1.6, 1.6, 1.6])]),
        obj("Canopy", pos=[0, 0.9, 2.8], comps=[mesh("sphere", (0.2, 0.35, 0.55, 1), [1.1, 1.1, 1.1])]),
        obj("Wings", pos=[0, -0.1, -0.5], comps=[mesh("wedge", GREY, [11, 0.25, 4.5])]),
        obj("Tail", pos=[0, 1.4, -4.6], comps=[mesh("wedge", GREY, [0.25, 2.4, 2.2])]),
        obj("Elevators", pos=[0, 0.2, -4.8], comps=[mesh("box", GREY, [4.5, 0.2, 1.4])]),
        obj("Exhaust", pos=[0, 0, -5.8], rot=[90, 0, 0], comps=[mesh("cylinder", ORANGE, [1.0, 0.4, 1.0])]),
        stunt_guard([3, 2, 12]),
    ]
    return aircraft_root("JetPlane", c, [11, 1.8, 12], 1200.0, parts)


def propeller_plane():
    c = comp("AircraftController", cruiseSpeed=35.0, maxSpeed=50.0, minSpeed=18.0, thrust=6.0, pitchRate=29.0,
             rollRate=120.0, yawRate=15.0, alignRate=3.0, maxBank=61.0)
    red = (0.85, 0.2, 0.15, 1)
    parts = [
        obj("Fuselage", comps=[mesh("cylinder", red, [1.4, 8, 1.4])], rot=[90, 0, 0]),
        obj("Wings", pos=[0, 0.5, 0.8], comps=[mesh("box", WHITE, [10, 0.2, 1.8])]),
        obj("Tail", pos=[0, 1.0, -3.6], comps=[mesh("box", red, [0.2, 1.8, 1.2])]),
        obj("Elevators", pos=[0, 0.3, -3.6], comps=[mesh("box", WHITE, [3.6, 0.15, 1.0])]),
        obj("Spinner", pos=[0, 0, 4.2], rot=[90, 0, 0], comps=[mesh("cone", DARK, [0.6, 0.6, 0.6])]),
        obj("Propeller", pos=[0, 0, 4.05], comps=[mesh("box", DARK, [3.0, 0.2, 0.08])]),
        stunt_guard([2.5, 2, 9]),
    ]
    return aircraft_root("PropellerPlane", c, [10, 1.6, 9], 800.0, parts)


def helicopter():
    c = comp("HelicopterController")
    blue = (0.15, 0.35, 0.75, 1)
    fire = obj("Fire", active=False, pos=[0, 1.2, 0], children=[
        obj("Flame%d" % k, pos=[0.5 * math.cos(k * 2.094), 0.3 * k, 0.5 * math.sin(k * 2.094)],
            comps=[mesh("cone", ORANGE if k % 2 else YELLOW, [1.4 - 0.3 * k, 2.0, 1.4 - 0.3 * k])])
        for k in range(3)])
    parts = [
        obj("Cabin", comps=[mesh("sphere", blue, [3.0, 3.0, 3.0])]),
        obj("Boom", pos=[0, 0.3, -3.4], comps=[mesh("box", blue, [0.5, 0.5, 4.5])]),
        obj("TailRotor", pos=[0.35, 0.6, -5.5], comps=[mesh("box", DARK, [0.05, 1.6, 0.2])]),
        obj("Mast", pos=[0, 1.7, 0], comps=[mesh("cylinder", DARK, [0.25, 0.6, 0.25])]),
        obj("Rotor", pos=[0, 2.05, 0], comps=[mesh("box", DARK, [9, 0.06, 0.35])]),
        obj("Rotor2", pos=[0, 2.05, 0], rot=[0, 90, 0], comps=[mesh("box", DARK, [9, 0.06, 0.35])]),
        obj("SkidL", pos=[-0.9, -1.5, 0], comps=[mesh("box", DARK, [0.12, 0.12, 3.2])]),
        obj("SkidR", pos=[0.9, -1.5, 0], comps=[mesh("box", DARK, [0.12, 0.12, 3.2])]),
        stunt_guard([3, 3, 6.5]),
    ]
    # The fire is the first child: a crash shows it for the moment before the explosion.
    return aircraft_root("Helicopter", c, [3, 3.2, 6.5], 900.0, parts, first=fire)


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


def main():
    docs = {
        "AirplaneBase": airplane_base(),
        "HelicopterBase": helicopter_base(),
        "JetPlane": jet(),
        "PropellerPlane": propeller_plane(),
        "Helicopter": helicopter(),
        "Explosion": explosion(),
        "FlightCameraRig": flight_camera_rig(),
    }
    os.makedirs(TEMPLATES, exist_ok=True)
    for name, doc in docs.items():
        with open(os.path.join(TEMPLATES, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
    print("take-off templates: " + ", ".join(docs))


if __name__ == "__main__":
    main()
