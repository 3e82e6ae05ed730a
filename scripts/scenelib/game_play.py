"""The "Game Play" scene and the templates it places.

The course is read from the level files (see levels.py): start points, roads, ramps, coins,
traffic, ponds and ring courses per level. Scenery is placed around them by a fixed random
generator, so the same files give the same scene on every machine.
"""
import math
import sys

from . import style as st
from . import takeoff
from .build import box_collider, comp, idle, mesh, model, obj, place
from .ui import (BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER, TOP, TOP_LEFT, TOP_RIGHT, button, full_screen, image,
                 inward, text, ui)

# ---------------------------------------------------------------- geometry helpers


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


def fwd(yaw_deg):
    a = math.radians(yaw_deg)
    return (math.sin(a), math.cos(a))


# ---------------------------------------------------------------- palette

GRASS = (0.36, 0.58, 0.3, 1)
ROAD = (0.22, 0.22, 0.24, 1)
ROAD_LINE = (0.92, 0.9, 0.8, 1)
RAMP = (0.95, 0.45, 0.12, 1)
RAMP_MARK = (1.0, 0.9, 0.15, 1)
COIN = (1.0, 0.82, 0.1, 1)
RING = (0.15, 0.85, 0.95, 1)
BEACON = (1.0, 0.9, 0.35, 0.3)  # the next ring's halo and light column, see-through
WATER = (0.15, 0.4, 0.8, 1)
APRON = (0.5, 0.5, 0.52, 1)
BUILDING = [(0.75, 0.72, 0.66, 1), (0.6, 0.64, 0.7, 1), (0.8, 0.6, 0.5, 1), (0.55, 0.55, 0.6, 1)]
TRUNK = (0.45, 0.3, 0.18, 1)
LEAVES = (0.2, 0.48, 0.22, 1)
CAR_KINDS = ["sedan", "hatch", "van", "pickup", "taxi"]
TREE_KINDS = ["tree_pine", "tree_round", "tree_birch"]


def building_kind(height):
    """The model whose window bands suit a building of that height."""
    return ("building_low" if height < 10 else "building_mid" if height < 16 else
            "building_office" if height < 30 else "building_tower")
CAR_COLORS = [(0.85, 0.15, 0.15, 1), (0.15, 0.3, 0.85, 1), (0.95, 0.95, 0.95, 1), (0.2, 0.2, 0.2, 1),
              (0.95, 0.75, 0.1, 1)]


# ---------------------------------------------------------------- templates

RAMP_W, RAMP_H, RAMP_L = 8.0, 3.0, 14.0


def ring_template():
    # Unit ring (outer radius 1), scaled per course to its radius; the trigger is as deep
    # as the ring is wide so a fast aircraft cannot step over it between two physics steps.
    return obj("Ring", comps=[comp("CheckPointCollect"), box_collider([1.8, 1.8, 1.0], trigger=True)],
               children=[obj("Torus", comps=[mesh("torus", RING, [2, 2, 2], thickness=0.1, model="ring.gltf"),
                                             idle(pulse=0.08, pulseRate=1.2, spinAxis=[0, 0, 1], spinSpeed=20)]),
                         # Only the next ring is shown; its gold halo, turning the other way,
                         # and a column of light above it show where it is from afar.
                         obj("Halo", comps=[mesh("torus", BEACON, [2.5, 2.5, 2.5], thickness=0.16),
                                            idle(pulse=0.1, pulseRate=1.2, spinAxis=[0, 0, 1], spinSpeed=-30)]),
                         obj("Beacon", pos=[0, 7, 0], comps=[mesh("cylinder", BEACON, [0.3, 12, 0.3])])])


def coin_template():
    return obj("Coin", children=[
        obj("CoinTrigger", tag="coin", pos=[0, 1.1, 0], rot=[90, 0, 0],
            comps=[comp("SphereCollider", radius=0.7, isTrigger=True)],
            # the disc spins about the world's up, which is the trigger's -z
            children=[obj("Disc", comps=[model("coin", "cylinder", [1.0, 0.12, 1.0]),
                                         idle(spinAxis=[0, 0, 1], spinSpeed=180)])]),
        # five sparks in one model (assets/models/coin_sparks.gltf)
        obj("PickupEffect", active=False, pos=[0, 1.1, 0], comps=[model("coin_sparks", "sphere", [0.25, 0.25, 0.25])]),
    ])


def stunt_ramp_template():
    theta = math.atan2(RAMP_H, RAMP_L)
    t = 0.5
    hyp = math.hypot(RAMP_L, RAMP_H)
    cy = RAMP_H / 2 - math.cos(theta) * t / 2
    cz = math.sin(theta) * t / 2
    block_h = RAMP_H - 0.6
    # The model is the colliders' wedge, standing on the ground (the primitive is centred).
    return obj("StuntRamp", tag="floor", comps=[model("ramp", "wedge", [RAMP_W, RAMP_H, RAMP_L])], children=[
        obj("Slope", tag="floor", pos=[0, cy, cz], rot=[-math.degrees(theta), 0, 0],
            comps=[box_collider([RAMP_W, t, hyp])]),
        obj("StuntTrigger", tag="Stunt", pos=[0, RAMP_H + 1.2, RAMP_L / 2 - 2.5],
            comps=[box_collider([RAMP_W, 3.0, 5.0], trigger=True)],
            children=[obj("Marker", children=[
                obj("PoleL", pos=[-RAMP_W / 2 - 0.4, 0.8, 0], comps=[mesh("box", RAMP_MARK, [0.25, 4.0, 0.25])]),
                obj("PoleR", pos=[RAMP_W / 2 + 0.4, 0.8, 0], comps=[mesh("box", RAMP_MARK, [0.25, 4.0, 0.25])]),
                obj("Banner", pos=[0, 2.9, 0], comps=[mesh("box", RAMP_MARK, [RAMP_W + 1.0, 0.5, 0.15])]),
            ])]),
        obj("Block", tag="floor", pos=[0, block_h / 2, RAMP_L / 2 - 1.5], comps=[box_collider([RAMP_W, block_h, 3.0])]),
    ])


def traffic_car_template():
    return obj("TrafficCar", tag="TrafficCar", comps=[box_collider([2.0, 1.5, 4.4], center=[0, 0.8, 0])], children=[
        # each placement adds the body of its kind of car
        obj("Body", tag="TrafficCar", pos=[0, 0.65, 0]),
    ])


def car_body(kind):
    return obj("Paint", tag="TrafficCar", pos=[0, 0.65, 0], comps=[model("car_" + kind, "box", [2.0, 0.8, 4.4])])


def water_template():
    # Unit pond, scaled per placement: a thin trigger just above the ground, so a bike that
    # leaves the road into it falls in, drawn as a flat blue sheet.
    return obj("Water", tag="water", comps=[box_collider([1, 1.6, 1], trigger=True, center=[0, 0.8, 0])],
               children=[obj("Surface", tag="water", pos=[0, 0.06, 0], comps=[mesh("plane", WATER, [1, 1, 1])],
                             children=[obj("Waves", pos=[0, 0.01, 0],
                                           comps=[model("water_waves", "plane", [0, 0, 0]),
                                                  idle(drift=[0.04, 0, 0.03], driftRate=0.15)])])])


def start_point_template():
    return obj("StartPoint", children=[
        obj("Pad", pos=[0, 0.04, 0], comps=[model("start_pad", "box", [9, 0.04, 4])]),
        obj("Chevron", pos=[0, 0.06, 3.5], rot=[0, 45, 0], comps=[mesh("box", RAMP_MARK, [2.2, 0.04, 2.2])]),
    ])


BIKES = [  # frame colour, rider colour, length
    ((0.85, 0.1, 0.1, 1), (0.15, 0.15, 0.15, 1), 2.0),
    ((0.1, 0.35, 0.9, 1), (0.9, 0.9, 0.9, 1), 2.05),
    ((0.1, 0.7, 0.25, 1), (0.2, 0.2, 0.2, 1), 2.1),
    ((0.95, 0.75, 0.05, 1), (0.1, 0.1, 0.4, 1), 2.1),
    ((0.55, 0.15, 0.75, 1), (0.95, 0.6, 0.1, 1), 2.2),
]
TUTORIAL_BIKE = ((0.95, 0.45, 0.1, 1), (0.1, 0.1, 0.1, 1), 2.0)


def bike_template(name, look, arrow=False, models="bike0"):
    frame, rider, length = look
    children = []
    if arrow:
        # The tutorial bike's pointer, its first child, pointing forward (+z) when aimed.
        children.append(obj("Arrow", pos=[0, 2.8, 0], comps=[comp("myLookAt")], children=[
            obj("Mesh", rot=[90, 0, 0], comps=[mesh("cone", (1, 0.85, 0.1, 1), [0.7, 1.4, 0.7])])]))
    children += [
        obj("Body", pos=[0, 0, 0], comps=[model(models + "_body", "box", [0.45, 0.55, length * 0.75])],
            children=[obj("Collider", tag="Player",
                          comps=[box_collider([0.7, 1.2, length], center=[0, 0.8, 0])])]),
        obj("Rider", pos=[0, 1.35, -0.15], comps=[model(models + "_rider", "box", [0.45, 0.7, 0.35])],
            children=[obj("Helmet", pos=[0, 0.55, 0.05], comps=[model(models + "_helmet", "sphere", [0.38] * 3)])]),
        obj("FrontWheel", pos=[0, 0.31, length * 0.38], rot=[0, 0, 90],
            comps=[model(models + "_wheel", "cylinder", [0.62, 0.2, 0.62])]),
        obj("RearWheel", pos=[0, 0.31, -length * 0.38], rot=[0, 0, 90],
            comps=[model(models + "_wheel", "cylinder", [0.62, 0.22, 0.62])]),
        obj("LeftWing", active=False, pos=[-0.3, 0.9, 0], comps=[model("wing_left", "box", [2.4, 0.08, 0.9])]),
        obj("RightWing", active=False, pos=[0.3, 0.9, 0], comps=[model("wing_right", "box", [2.4, 0.08, 0.9])]),
        obj("Rotor", active=False, pos=[0, 1.2, 0], comps=[model("rotor_piece", "box", [4.0, 0.05, 0.22])]),
    ]
    comps = [comp("RigidBody", mass=240.0, angularDrag=0.5)]
    return obj(name, comps=comps, children=children)


# ---------------------------------------------------------------- the course
#
# World frame: the airplane base stands at the origin with its runway along +z. Career
# roads come in from every side but the north (where the aircraft leave) and the base's
# hangar corner (south-west, bearings 210 to 260); each level's start point is farther
# out and its road has more bends, ramps, traffic and water.

APRON_HALF = 70.0
ROAD_W = 12.0
AIR_SPAWN = (0.0, 40.0, 80.0)  # where the aircraft appear, facing +z

def ring_course(spec, spawn=AIR_SPAWN):
    radius, height, moves = spec
    x, z, yaw = spawn[0], spawn[2], 0.0
    y = height
    out = []
    for d, dyaw, dh in moves:
        # the next ring lies on an arc that turns by dyaw: reached along the chord, facing
        # the arc's exit tangent, so the ring is met straight on after a steady turn
        fx, fz = fwd(yaw + dyaw / 2)
        yaw += dyaw
        x += fx * d
        z += fz * d
        y += dh
        assert y >= 15, "ring below 15 m"
        out.append(((x, y, z), yaw, radius))
    return out


# Scenery keeps a course's berth off its ideal path sideways unless it stays this far below it.
SAFE_HEIGHT = 15.0


def flight_path(spec, spawn=AIR_SPAWN, steps=12):
    """Points (x, y, z) along the ideal line of a course, the arc of each move from the spawn;
    y is the lower end of the move, as the aircraft may dip on the way."""
    _, height, moves = spec
    x, z, yaw = spawn[0], spawn[2], 0.0
    last = min(spawn[1], height)
    y = height
    pts = [(x, last, z)]
    for d, dyaw, dh in moves:
        half = math.radians(abs(dyaw)) / 2
        arc = d * half / math.sin(half) if half > 1e-6 else d
        y += dh
        low = min(last, y)
        for k in range(steps):
            fx, fz = fwd(yaw + dyaw * (k + 0.5) / steps)
            x += fx * arc / steps
            z += fz * arc / steps
            pts.append((x, low, z))
        yaw += dyaw
        last = y
    return pts


def free_loop(c):
    """The free mode's rings on a rising and falling circle, `ahead` m beyond the take-off spawn."""
    cx, cz = AIR_SPAWN[0] + c["radius"], AIR_SPAWN[2] + c["ahead"]
    out = []
    for k in range(c["rings"]):
        phi = 2 * math.pi * k / c["rings"]
        x = cx - c["radius"] * math.cos(phi)
        z = cz + c["radius"] * math.sin(phi)
        y = (c["low"] + c["high"]) / 2 + (c["high"] - c["low"]) / 2 * math.sin(phi * 2)
        out.append(((x, y, z), math.degrees(phi), c["ringRadius"]))
    return out


class Road:
    def __init__(self, angle, dist, bends):
        sx, sz = math.sin(math.radians(angle)) * dist, math.cos(math.radians(angle)) * dist
        ex, ez = math.sin(math.radians(angle)) * (APRON_HALF - 5), math.cos(math.radians(angle)) * (APRON_HALF - 5)
        # lateral axis of the straight line
        lx, lz = math.cos(math.radians(angle)), -math.sin(math.radians(angle))
        pts = [(sx, sz)]
        for f, off in bends:
            pts.append((sx + (ex - sx) * f + lx * off, sz + (ez - sz) * f + lz * off))
        pts.append((ex, ez))
        self.points = pts
        self.length = sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))

    def at(self, s):
        """Point, heading and segment index at distance s from the start."""
        for k, (a, b) in enumerate(zip(self.points, self.points[1:])):
            seg = math.dist(a, b)
            if s <= seg or k == len(self.points) - 2:
                t = min(max(s / seg, 0), 1)
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), yaw_of(b[0] - a[0], b[1] - a[1]), k, s, seg - s
            s -= seg
        raise AssertionError

    def distance_to(self, p):
        best = 1e9
        for a, b in zip(self.points, self.points[1:]):
            ax, az = a
            bx, bz = b
            dx, dz = bx - ax, bz - az
            L2 = dx * dx + dz * dz
            t = max(0, min(1, ((p[0] - ax) * dx + (p[1] - az) * dz) / L2))
            best = min(best, math.dist(p, (ax + dx * t, az + dz * t)))
        return best


def straight_spot(road, f, before=45.0, after=45.0):
    """A point near fraction f with enough straight road before and after (for a ramp)."""
    for shift in [0, 10, -10, 20, -20, 30, -30, 45, -45]:
        s = road.length * f + shift
        if s < 25 or s > road.length - 40:
            continue
        p, h, k, into, left = road.at(s)
        if into >= before and left >= after:
            return s, p, h
    return None


# ---------------------------------------------------------------- world building


class Rng:
    """A small fixed generator, so the course is the same on every machine."""

    def __init__(self, seed):
        self.s = seed

    def next(self):
        self.s = (self.s * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.s >> 11) / float(1 << 53)

    def uniform(self, a, b):
        return a + (b - a) * self.next()


HELI_BASE = (85.0, 0.0, 150.0)


class World:
    def __init__(self):
        self.roads = []  # (name, Road)
        self.env = []  # environment children
        self.ramps, self.tutorial_ramps, self.coins = [], [], []
        self.blocked = []  # (x, z, radius): what scenery must keep clear of
        self.ring_points = []  # every ring of every course: ((x, y, z), radius)
        self.flight_points = []  # ideal flight paths: ((x, y, z), sideways berth)
        self.rng = Rng(20240611)
        self.n = {"car": 0, "pond": 0, "bld": 0, "tree": 0, "coin": 0}
        self.shapes = []  # scenery footprints for the maps: (kind, x, z, width, depth, yaw)
        self.level_coins = {}  # level number: (first, end) indices into coins

    # -- placement helpers
    def clear_of_roads(self, p, margin, skip=None):
        # the arrow's straight lines get a wider berth than the roads: riders drift off them
        return all(r.distance_to(p) > margin + (12 if n.startswith("Chord") else 0) for n, r in self.roads if n != skip)

    def clear_of_blocked(self, p, margin):
        return all(math.dist(p, (bx, bz)) > br + margin for bx, bz, br in self.blocked)

    def clear_of_rings(self, p, top, margin):
        for (x, y, z), rr in self.ring_points:
            if math.dist(p, (x, z)) < margin + rr and y - rr < top + 12:
                return False
        return True

    def clear_of_flight(self, p, top, size, skip=None):
        # an aircraft turning onto a ring swings up to a turn radius off the ideal line
        return all(math.dist(p, (x, z)) > berth + size or y - SAFE_HEIGHT > top
                   for (x, y, z), berth, n in self.flight_points if n != skip)

    def road_objects(self, name, road):
        out = []
        for k, (a, b) in enumerate(zip(road.points, road.points[1:])):
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            L = math.dist(a, b)
            h = yaw_of(b[0] - a[0], b[1] - a[1])
            out.append(obj("%s_%d" % (name, k), tag="floor", pos=[mid[0], 0.02, mid[1]], rot=[0, h, 0],
                           comps=[mesh("box", ROAD, [ROAD_W, 0.04, L + ROAD_W * 0.5])],
                           children=[obj("Line", tag="floor", pos=[0, 0.025, 0],
                                         comps=[mesh("box", ROAD_LINE, [0.25, 0.01, L * 0.9])])]))
        return out

    def coin(self, x, y, z):
        self.n["coin"] += 1
        self.coins.append(place("Coin", "Coin%d" % self.n["coin"], pos=[x, y, z]))

    def coin_line(self, road, s0, s1, step=4.0, lateral=0.0):
        s = s0
        while s <= s1:
            (px, pz), h, *_ = road.at(s)
            lx, lz = math.cos(math.radians(h)), -math.sin(math.radians(h))
            self.coin(px + lx * lateral, 0.0, pz + lz * lateral)
            s += step

    def ramp(self, road, f, name, into):
        spot = straight_spot(road, f)
        if not spot:
            print("no straight road for a ramp on %s at %.2f" % (name, f), file=sys.stderr)
            return None
        s, (px, pz), h = spot
        into.append(place("StuntRamp", name, pos=[px, 0, pz], rot=[0, h, 0]))
        self.blocked.append((px, pz, 10))
        # coins lead up to the ramp and follow the jump's arc (25 m/s off a 12 degree lip)
        self.coin_line(road, s - 34, s - 14, 4.0)
        fx, fz = fwd(h)
        v, th = 25.0, math.atan2(RAMP_H, RAMP_L)
        for t in (0.25, 0.5, 0.75):
            d = RAMP_L / 2 + v * math.cos(th) * t
            y = RAMP_H + v * math.sin(th) * t - 4.9 * t * t
            self.coin(px + fx * d, max(0.0, y - 0.3), pz + fz * d)
        return s

    def car(self, road, s, side, color):
        (px, pz), h, *_ = road.at(s)
        lx, lz = math.cos(math.radians(h)), -math.sin(math.radians(h))
        self.n["car"] += 1
        o = place("TrafficCar", "Car%d" % self.n["car"], pos=[px + lx * side * 3.0, 0, pz + lz * side * 3.0],
                  rot=[0, h + (180 if side < 0 else 0), 0],
                  children=[car_body(CAR_KINDS[self.n["car"] % len(CAR_KINDS)])])
        self.env.append(o)
        self.blocked.append((px + lx * side * 3.0, pz + lz * side * 3.0, 4))
        self.shapes.append(("car", px + lx * side * 3.0, pz + lz * side * 3.0, 2.0, 4.4, h))

    def pond(self, cx, cz, w, l, h, name):
        self.n["pond"] += 1
        self.env.append(place("Water", name or "Pond%d" % self.n["pond"], pos=[cx, 0, cz], rot=[0, h, 0],
                              scale=[w, 1, l]))
        self.blocked.append((cx, cz, max(w, l) / 2))
        self.shapes.append(("water", cx, cz, w, l, h))

    def building(self, x, z, w, d, height, yaw, color):
        self.n["bld"] += 1
        self.env.append(obj("Building%d" % self.n["bld"], pos=[x, 0, z], rot=[0, yaw, 0],
                            comps=[box_collider([w, height, d], center=[0, height / 2, 0])],
                            children=[obj("Facade", scale=[w, height, d],
                                          comps=[model(building_kind(height), "box", [1, 1, 1], offset=[0, 0.5, 0])]),
                                      obj("Roof", pos=[0, height + 0.4, 0],
                                          comps=[mesh("box", (0.3, 0.3, 0.32, 1), [w * 0.9, 0.8, d * 0.9])])]))
        self.blocked.append((x, z, math.hypot(w, d) / 2))
        self.shapes.append(("building", x, z, w, d, yaw))

    def tree(self, x, z, size):
        self.n["tree"] += 1
        self.env.append(obj("Tree%d" % self.n["tree"], pos=[x, 0, z], comps=[
            box_collider([0.7, 4 * size, 0.7], center=[0, 2 * size, 0])],
            children=[obj("Look", scale=[6 * size, 6.7 * size, 6 * size],
                          comps=[model(TREE_KINDS[self.n["tree"] % len(TREE_KINDS)], "cone", [0.7, 1, 0.7],
                                       offset=[0, 0.5, 0])])]))
        self.blocked.append((x, z, 2 * size))
        self.shapes.append(("tree", x, z, 3.6 * size, 3.6 * size, 0))


def build_world(levels):
    w = World()
    career_roads = []
    for n, lv in enumerate(levels.career, start=1):
        road = Road(*lv.road)
        w.roads.append(("Level%d" % n, road))
        career_roads.append((n, road, lv))
    tut = Road(*levels.tutorial.road)
    w.roads.append(("Tutorial", tut))
    # The ground arrow points straight at the base: keep that line free of scenery and
    # water too, so a rider who follows the arrow across the fields is not punished.
    for n, road, lv in career_roads:
        w.roads.append(("Chord%d" % n, Road(lv.road[0], lv.road[1], [])))
    heli_road = Road(yaw_of(HELI_BASE[0], HELI_BASE[2]), math.hypot(HELI_BASE[0], HELI_BASE[2]) - 20, [])
    w.roads.append(("HeliRoad", heli_road))
    # Free-mode spawn points on a few roads, facing the base. A rider (or the autopilot)
    # heads straight for the base from there, so that line is kept clear like the arrow's.
    spawns = []
    roads = dict(w.roads)
    for k, sp in enumerate(levels.spawns):
        road = heli_road if sp["road"] == "helicopter" else roads["Level%d" % int(sp["road"])]
        (px, pz), h, *_ = road.at(road.length * sp["at"])
        spawns.append(obj("Spawn%d" % k, pos=[px, 0.4, pz], rot=[0, h + (180 if sp.get("reverse") else 0), 0]))
        w.roads.append(("ChordSpawn%d" % k, Road(yaw_of(px, pz), math.hypot(px, pz), [])))

    courses = {n: ring_course(lv.course) for n, lv in enumerate(levels.career, start=1)}
    tutorial_rings = ring_course(levels.tutorial.course)
    loop = free_loop(levels.loop)
    for c in list(courses.values()) + [tutorial_rings, loop]:
        for p, _, rr in c:
            w.ring_points.append((p, rr))
    for n, lv in enumerate(levels.career, start=1):
        for p in flight_path(lv.course):
            w.flight_points.append((p, lv.berth, n))
    for p in flight_path(levels.tutorial.course):
        w.flight_points.append((p, levels.tutorial.berth, 0))

    # the ground, the apron and the runway
    w.env.append(obj("Ground", tag="floor", comps=[box_collider([6000, 2, 6000], center=[0, -1, 0]),
                                                   mesh("plane", GRASS, [6000, 1, 6000])]))
    w.env.append(obj("Apron", tag="floor", pos=[0, 0.03, 0],
                     comps=[mesh("box", APRON, [APRON_HALF * 2, 0.04, APRON_HALF * 2])]))
    w.env.append(obj("Runway", tag="floor", pos=[0, 0.04, APRON_HALF + 160],
                     comps=[mesh("box", ROAD, [30, 0.04, 320])],
                     children=[obj("Marks", tag="floor", comps=[model("runway_marks", "box", [0, 0, 0])])] + [
                         obj("Stripe%d" % k, tag="floor", pos=[0, 0.025, -140 + k * 40],
                                   comps=[mesh("box", ROAD_LINE, [1.0, 0.01, 18])]) for k in range(8)]))
    w.blocked.append((0, 0, APRON_HALF * 1.3))
    w.blocked.append((0, APRON_HALF + 160, 170))
    w.blocked.append((HELI_BASE[0], HELI_BASE[2], 30))
    for name, road in w.roads:
        if not name.startswith("Chord"):
            w.env.extend(w.road_objects("Road" + name, road))

    # start points, ramps, coins, traffic and ponds, harder with every level
    starts = {}
    for n, road, lv in career_roads:
        (sx, sz), h, *_ = road.at(0.0)
        starts[n] = place("StartPoint", "Level%d" % n, pos=[sx, 0.4, sz], rot=[0, h, 0])
        w.blocked.append((sx, sz, 12))
        first_coin = len(w.coins)
        ramp_s = []
        for k, f in enumerate(lv.ramps):
            s = w.ramp(road, f, "L%dRamp%d" % (n, k + 1), w.ramps)
            if s is not None:
                ramp_s.append(s)
        for k in range(len(ramp_s) - 1):  # a line of coins between ramps shows the way on
            a, b = ramp_s[k] + 45, ramp_s[k + 1] - 40
            if b - a > 20:
                w.coin_line(road, a, min(b, a + 40), 5.0, lateral=(-2.5 if k % 2 else 2.5))
        for line in lv.coins:  # the level's own coin lines, as fractions of the road
            w.coin_line(road, road.length * line["from"], road.length * line["to"], line.get("step", 5.0),
                        lateral=line.get("side", 0.0))
        for k, (f, side) in enumerate(lv.traffic):
            s = road.length * f
            # keep the approach and the landing of every ramp free of traffic
            for rs in ramp_s:
                if rs - 70 < s < rs + 70:
                    s = rs + 75 if s >= rs else rs - 75
            # nor on a straight line to the base (the arrow's, or a free-mode spawn's), which
            # a rider may take across the fields where the road bends over it
            for _ in range(12):
                (cx, cz), *_ = road.at(s)
                if all(r.distance_to((cx, cz)) > 12 for nm, r in w.roads if nm.startswith("Chord")):
                    break
                s += 12
            if 30 < s < road.length - 30:
                w.car(road, s, side, CAR_COLORS[(n + k) % len(CAR_COLORS)])
        w.level_coins[n] = (first_coin, len(w.coins))
        for f, side, length, width in lv.ponds:
            (px, pz), h, *_ = road.at(road.length * f)
            lx, lz = math.cos(math.radians(h)), -math.sin(math.radians(h))
            off = ROAD_W / 2 + width / 2 + 2.5
            cx, cz = px + lx * side * off, pz + lz * side * off
            if w.clear_of_roads((cx, cz), max(width, length) / 2 + 8, skip="Level%d" % n) and w.clear_of_blocked(
                    (cx, cz), max(width, length) / 2):
                w.pond(cx, cz, width, length, h, None)
    (tx, tz), th, *_ = tut.at(0.0)
    tutorial_start = place("StartPoint", "Tutorial", pos=[tx, 0.4, tz], rot=[0, th, 0])
    w.blocked.append((tx, tz, 12))
    for k, f in enumerate(levels.tutorial.ramps):
        w.ramp(tut, f, "TutorialRamp%d" % (k + 1), w.tutorial_ramps)

    # lakes under the rings that fly over water
    for n, idxs in [(n, lv.lake_under) for n, lv in enumerate(levels.career, start=1) if lv.lake_under]:
        xs = [courses[n][i][0] for i in idxs]
        cx, cz = sum(p[0] for p in xs) / len(xs), sum(p[2] for p in xs) / len(xs)
        span = max(math.dist((a[0], a[2]), (b[0], b[2])) for a in xs for b in xs) + 140
        if w.clear_of_roads((cx, cz), span / 2 + 10):
            w.pond(cx, cz, span * 0.6, span, 0, "Lake%d" % n)
        else:
            print("lake of level %d would flood a road" % n, file=sys.stderr)

    # towers either side of the rings that fly between buildings
    for n, idxs in [(n, lv.towers_beside) for n, lv in enumerate(levels.career, start=1) if lv.towers_beside]:
        for i in idxs:
            (x, y, z), yaw, rr = courses[n][i]
            lx, lz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
            for side in (-1, 1):
                bx, bz = x + lx * side * (rr + 13), z + lz * side * (rr + 13)
                height = y + 22
                others = [(p, r2) for p, r2 in w.ring_points if p != (x, y, z)]
                ok = all(math.dist((bx, bz), (p[0], p[2])) > 16 + r2 or p[1] - r2 > height + 10 for p, r2 in others)
                if ok and w.clear_of_roads((bx, bz), 16) and w.clear_of_flight((bx, bz), height, 10, skip=n):
                    w.building(bx, bz, 14, 14, height, yaw, BUILDING[(n + side) % len(BUILDING)])
                else:
                    print("tower beside ring %d of level %d skipped" % (i, n), file=sys.stderr)

    # buildings along the roads, more and taller on the later levels
    for n, road, _ in career_roads:
        s = 40.0
        while s < road.length - 40:
            (px, pz), h, *_ = road.at(s)
            lx, lz = math.cos(math.radians(h)), -math.sin(math.radians(h))
            for side in (-1, 1):
                if w.rng.next() > 0.25 + n * 0.03:
                    continue
                bw, bd = w.rng.uniform(9, 16), w.rng.uniform(9, 16)
                height = w.rng.uniform(6, 12 + n * 1.4)
                off = ROAD_W / 2 + 5 + bw / 2 + w.rng.uniform(0, 12)
                bx, bz = px + lx * side * off, pz + lz * side * off
                r = math.hypot(bw, bd) / 2
                if (w.clear_of_roads((bx, bz), r + 6) and w.clear_of_blocked((bx, bz), r + 3)
                        and w.clear_of_rings((bx, bz), height, r + 10) and w.clear_of_flight((bx, bz), height, r)):
                    w.building(bx, bz, bw, bd, height, h, BUILDING[int(w.rng.next() * len(BUILDING))])
            s += 34.0

    # trees wherever there is room
    for _ in range(900):
        if w.n["tree"] >= 320:
            break
        x, z = w.rng.uniform(-1300, 1300), w.rng.uniform(-1300, 1300)
        if (w.clear_of_roads((x, z), 14) and w.clear_of_blocked((x, z), 4) and w.clear_of_rings((x, z), 10, 8)
                and w.clear_of_flight((x, z), 10, 2)):
            w.tree(x, z, w.rng.uniform(0.8, 1.5))

    return w, starts, tutorial_start, spawns, courses, tutorial_rings, loop


# ---------------------------------------------------------------- the scene

GM = "GameManager"
P = {  # scene paths the components refer to (also what other packages may reference)
    "gameManager": GM,
    "soundMaster": "SoundMaster",
    "earning": "VeloCanvas/Earning",
    "stuntMessage": "VeloCanvas/StuntMessage",
    "deduction": "VeloCanvas/DeductionPopup",
    "driveCanvas": "DriveCanvas",
    "controls": "DriveCanvas/Controls",
    "jetControl": "FlightCanvas/JetControl",
    "propellerControl": "FlightCanvas/PropellerControl",
    "heliControl": "FlightCanvas/HeliControl",
    "blackscreen": "FadeCanvas/BlackScreen",
    "bikeCam": "BikeCamera",
    "takeOffCam": "TakeOffCamera",
    "flightRig": "FlightCameraRig",
    "airplaneBase": "AirplaneBase",
    "airplaneBaseMarker": "AirplaneBaseMarker",
    "helicopterBase": "HelicopterBase",
    "airSpawn": "AirplaneBase/TakeOffSpawn",
    "bikeSpawn": "AirplaneBase/BikeSpawn",
    "camPosition": "AirplaneBase/CamPosition",
    "rotatingObject": "AirplaneBase/RotatingObject",
    "heliSpawn": "HelicopterBase/BikeSpawn",
    "checkPointStatus": "Canvas/CheckPointStatus",
    "vehicles": ["Vehicles/Bike%d" % k for k in range(5)],
    "tutorialBike": "Vehicles/TutorialBike",
}


# The HUD's colours, type sizes and corners are the shared style's (scripts/scenelib/style.py).
ORANGE = st.ACCENT
DARK_TEXT = st.INK
GLOW = st.GLOW
MARGIN = (30, 30)  # corner items keep this far inside the window's corners
DRIVE_BUTTON = 165
# The driving pads in the two bottom corners, and the take-off buttons in the bottom middle
# between them: the row ends well inside the pads at the narrowest (4:3) window.
DRIVE_NEAR, DRIVE_FAR = 40, 235  # distance of a pad's outer edge from its side


def panel(name, size, color, pos=(0, 0), children=None, *, anchor=CENTER, active=False, tag=None, edge=False):
    """A rounded box over the world; `edge`: with the light edge the dialogs have."""
    return image(name, pos, size, color, anchor=anchor, children=children, active=active, tag=tag,
                 radius=st.RADIUS, edge=edge)


def hud_button(name, label, action, pos=(0, 0), size=(390, 105), *, anchor=CENTER, font=st.LARGE, interactable=True,
               extra=None):
    return button(name, label, [action], pos, size, color=ORANGE, anchor=anchor, font=font, text_color=DARK_TEXT,
                  inset=(0, 0), interactable=interactable, extra=extra)


def counter(name, label, font, anchor, margin, width, tag=None, icon=None):
    """A box with one line of text (its first child), `margin` inside the corner or edge it is
    anchored to; `icon`: a sprite at its left end says what it counts."""
    kids = [text("Text", label, size=(width - 20, 84), font=font)]
    if icon:
        kids.append(image("Icon", (-width / 2 + 50, 0), (60, 60), sprite=icon))
    return panel(name, (width, 90), st.STRIP, inward(anchor, margin), anchor=anchor, tag=tag, children=kids)


def loading_panel():
    return full_screen("LoadingPanel", [comp("Image", color=[0, 0, 0, 1])], [
        image("Picture%d" % k, (-180 + 180 * (k - 1), 0), (135, 135), sprite="loading%d" % k, active=False)
        for k in (1, 2, 3)] + [
        ui("Bar", (750, 36), (0, -180), comps=[comp("Slider", value=0.0)]),
        text("Percent", "0 %", (0, -255), (300, 60), st.BODY),
    ], active=False)


def dialog(name, title, buttons, extra=None, color=st.GLASS):
    """A box in the middle of the window; the world stays in view around it."""
    kids = [text("Title", title, (0, 225), (1050, 120), st.HEADING, color=st.ACCENT)] + (extra or [])
    for k, (bname, label, call) in enumerate(buttons):
        kids.append(hud_button(bname, label, (GM, call), (0, 60 - k * 135)))
    return panel(name, (1140, 690), color, children=kids, edge=True)


def instruction_panel(name, action):
    return panel(name, (1350, 450), st.GLASS, (0, -225), edge=True, children=[
        text("MissionText", "", (0, 60), (1260, 180), st.LARGE),
        hud_button("OKButton", "OK", action, (0, -135), interactable=False,
                   extra=[comp("bubbleEffect", enabled=False)]),
    ])


def ui_canvas():
    gm = lambda op: "GameManager." + op  # noqa: E731
    return obj("Canvas", comps=[comp("Canvas", sortingOrder=0),
                                comp("LoadingManager", loadingImages=["Canvas/LoadingPanel/Picture%d" % k for k in (1, 2, 3)],
                                     loadingBar="Canvas/LoadingPanel/Bar", loadingText="Canvas/LoadingPanel/Percent")],
               children=[
        hud_button("PauseButton", "II", (GM, gm("Pause")), inward(TOP_RIGHT, MARGIN), (120, 105), anchor=TOP_RIGHT,
                   font=st.LARGE),
        dialog("LevelPausePanel", "Paused", [("ResumeButton", "Resume", gm("Resume")),
                                             ("RestartButton", "Restart", gm("Restart")),
                                             ("MainMenuButton", "Main Menu", gm("mainMenu"))]),
        dialog("ExitPanel", "Leave the game?", [("YesButton", "Yes", gm("OnExitYes")),
                                                ("NoButton", "No", gm("OnExitNo"))]),
        dialog("LevelCompletePanel", "Level Complete", [("NextButton", "Next", gm("Next")),
                                                        ("RestartButton", "Restart", gm("Restart")),
                                                        ("MainMenuButton", "Main Menu", gm("mainMenu"))],
               extra=[text("EarningText", "", (0, 150), (600, 75), st.HEADING, color=GLOW),
                      # beside the reward: the level's best time, or that this ride set it
                      text("BestText", "", (370, 150), (240, 60), st.BODY, color=GLOW)]),
        dialog("LevelFailPanel", "Level Failed", [("RestartButton", "Restart", gm("Restart")),
                                                  ("MainMenuButton", "Main Menu", gm("mainMenu"))],
               color=st.ALARM),
        instruction_panel("InstructionPanel", ("CareerMode", "CareerMode.cancelInstructionPanel")),
        # The tutorial's message panel holds its instructions: closing them hides it.
        full_screen("TutorialMessage", children=[
            instruction_panel("TutorialInstructionPanel", ("TutorialMode", "TutorialMode.closeInstructionPanel"))]),
        panel("AlertMessage", (1350, 165), st.GLASS, inward(TOP, (0, 160)), anchor=TOP,
              children=[text("Text", "", size=(1290, 150), font=st.LARGE)]),
        dialog("TutorialCompletePanel", "Tutorial Complete", [("NextButton", "Next", gm("Next")),
                                                              ("MainMenuButton", "Main Menu", gm("mainMenu"))]),
        # The ring counter in the top middle; the stunt counter in the top-right corner, beside
        # the pause button.
        counter("CheckPointStatus", "0/0", st.LARGE, TOP, MARGIN, 520, tag="checkPointStatus", icon="icon_ring"),
        counter("StuntCount", "Stunts 0 / 2", st.LARGE, TOP_RIGHT, (170, 30), 360),
        # free mode's laps, where career levels count their rings
        counter("LapCounter", "", st.LARGE, TOP, MARGIN, 520),
        loading_panel(),
    ])


def velo_canvas():
    return obj("VeloCanvas", tag="veloCanvas", comps=[comp("Canvas", sortingOrder=-2)], children=[
        panel("Earning", (330, 84), st.STRIP, inward(TOP_LEFT, MARGIN), anchor=TOP_LEFT, active=True,
              # the label first: the modes write the cash into the first child
              children=[text("Text", "$ 0", (30, 0), (250, 75), font=st.LARGE, color=GLOW),
                        image("Icon", (-120, 0), (56, 56), sprite="icon_cash")]),
        panel("StuntMessage", (960, 120), (0, 0, 0, 0), inward(TOP, (0, 340)), anchor=TOP,
              children=[text("Text", "", size=(930, 114), font=st.ACTION, color=GLOW, shadow=True)]),
        panel("DeductionPopup", (300, 105), st.ALARM, inward(TOP_LEFT, (30, 130)), anchor=TOP_LEFT,
              children=[text("Text", "", size=(285, 90), font=st.LARGE)]),
    ])


def drive_canvas():
    dark = st.alpha(st.GLASS, 0.45)
    return obj("DriveCanvas", comps=[comp("Canvas", sortingOrder=1)], children=[
        full_screen("Controls", active=False, tag="control", comps=[comp(
            "DrivingButtons", **{k: "DriveCanvas/Controls/" + n for k, n in
                                 (("left", "Left"), ("right", "Right"), ("brake", "Brake"), ("throttle", "Throttle"))})],
            children=[
            drive_button("Left", "\u25c0", BOTTOM_LEFT, DRIVE_NEAR, dark, st.GLYPH),
            drive_button("Right", "\u25b6", BOTTOM_LEFT, DRIVE_FAR, dark, st.GLYPH),
            drive_button("Brake", "BRAKE", BOTTOM_RIGHT, DRIVE_FAR, st.alpha(st.STOP, 0.55), st.BODY),
            drive_button("Throttle", "GAS", BOTTOM_RIGHT, DRIVE_NEAR, st.alpha(st.GO, 0.55), st.LARGE),
        ])])


# A driving pad: each control acts through its own button, wherever it is drawn.
def drive_button(name, label, corner, side, color, size):
    return image(name, inward(corner, (side, DRIVE_NEAR)), (DRIVE_BUTTON, DRIVE_BUTTON), color, anchor=corner,
                 radius=40, children=[text("Label", label, size=(DRIVE_BUTTON, DRIVE_BUTTON), font=size)])


def flight_canvas():
    panels = [P["jetControl"], P["propellerControl"], P["heliControl"]]
    return obj("FlightCanvas", comps=[comp("Canvas", sortingOrder=1),
                                      comp("PitchKeysHint", hint="FlightCanvas/PitchHint", panels=panels)], children=[
        full_screen("JetControl", takeoff.jet_control_components(P), active=False, tag="jetControl"),
        full_screen("PropellerControl", active=False, tag="propellerControl"),
        full_screen("HeliControl", [comp("TouchInputCanvas")], active=False, tag="heliControl"),
        # the pitch keys, once, on the first flight (below the top banners)
        image("PitchHint", inward(TOP, (0, 480)), (900, 80), st.STRIP, anchor=TOP, active=False,
              radius=st.RADIUS, children=[text("Text", "", size=(880, 70), font=st.BODY)]),
    ])


def camera(name, tag=None, active=None, extra=None, pos=None):
    comps = [comp("Camera", fieldOfView=70.0, nearClip=0.3, farClip=1200.0)] + (extra or [])
    comps += [comp("PostProcessLayer", enabled=False), comp("PostProcessVolume", enabled=False)]
    return obj(name, tag=tag, active=active, pos=pos, comps=comps)


def ring_objects(course, prefix="Ring", first_active=True):
    out = []
    for k, (p, yaw, rr) in enumerate(course):
        out.append(place("Ring", "%s%d" % (prefix, k), pos=p, rot=[0, yaw, 0], scale=[rr, rr, rr],
                         active=(k == 0 and first_active)))
    return out


def airplane_base():
    return place("AirplaneBase", "AirplaneBase", active=False,
                 comps=takeoff.placement_components("AirplaneBase", P))


def helicopter_base():
    return place("HelicopterBase", "HelicopterBase", pos=list(HELI_BASE),
                 comps=takeoff.placement_components("HelicopterBase", P))


def flight_rig():
    arrow = obj("AirArrow", tag="takeoffarrow", pos=[0, -2.5, 12], comps=[comp("myLookAt")], children=[
        obj("Mesh", rot=[90, 0, 0], comps=[mesh("cone", (0.1, 1, 0.3, 1), [1.0, 2.2, 1.0])])])
    return place("FlightCameraRig", "FlightCameraRig", active=False, children=[arrow])


def bike_root_components(paths):
    return [
        comp("StuntsCount", soundMasterAudioSource=paths["soundMaster"], stuntCrossedMeassage=paths["stuntMessage"],
             rewardOnStuntComplete=25, scoreCountText=paths["earning"], ohYeahClip="stunt", coinPick="coin"),
        comp("DeductionCount", earningImage=paths["earning"], deductionImage=paths["deduction"], amount=50),
        comp("MotorbikeController"),
    ] + takeoff.bike_root_components(paths)


def generate(out, levels):
    w, starts, tutorial_start, spawns, courses, tutorial_rings, loop = build_world(levels)
    numbers = range(1, len(levels.career) + 1)

    templates = {
        "Ring": ring_template(), "Coin": coin_template(), "StuntRamp": stunt_ramp_template(),
        "TrafficCar": traffic_car_template(), "Water": water_template(), "StartPoint": start_point_template(),
        "TutorialBike": bike_template("TutorialBike", TUTORIAL_BIKE, arrow=True, models="tutorial_bike"),
        "Environment": obj("Environment", children=w.env),
    }
    for k, look in enumerate(BIKES):
        templates["Bike%d" % k] = bike_template("Bike%d" % k, look, models="bike%d" % k)
    for name, doc in templates.items():
        out.write("templates/%s.json" % name, doc)

    totals = [len(courses[n]) for n in numbers]
    vehicles = [place("Bike%d" % k, "Bike%d" % k, active=False, comps=bike_root_components(dict(P, bike=path)))
                for k, path in enumerate(P["vehicles"])]
    vehicles.append(place("TutorialBike", "TutorialBike", active=False,
                          comps=bike_root_components(dict(P, bike=P["tutorialBike"]))))

    objects = [
        obj(GM, tag="gameManager", comps=[
            comp("GameManager", allCameras=[P["bikeCam"], P["takeOffCam"]], loading="Canvas/LoadingPanel",
                 freeMode="FreeMode", careerMode="CareerMode", tutorialMode="TutorialMode",
                 levelFailPanel="Canvas/LevelFailPanel", levelPausePanel="Canvas/LevelPausePanel",
                 LevelCompletePanel="Canvas/LevelCompletePanel", exitpanel="Canvas/ExitPanel"),
            comp("GamePlayManager", environmentTemplate="Environment")]),
        ui_canvas(), velo_canvas(), drive_canvas(), flight_canvas(),
        obj("FadeCanvas", comps=[comp("Canvas", sortingOrder=20)], children=[
            full_screen("BlackScreen", [comp("Image", color=[0, 0, 0, 0]),
                                        comp("ImageFade", img="FadeCanvas/BlackScreen")], active=False)]),
        obj("SoundMaster", comps=[comp("AudioSource")]),
        obj("Music", comps=[comp("AudioSource", clip="music", loop=True, playOnAwake=True, volume=0.5)]),
        obj("Sun", rot=[50, -30, 0], comps=[comp("Light", color=[1, 0.96, 0.88, 1], intensity=1.1)]),
        obj("Sky", comps=[comp("RenderSettings", fogEnabled=True, fogColor=[0.72, 0.82, 0.92, 1], fogStart=250.0,
                              fogEnd=1100.0, skyColor=[0.55, 0.75, 0.95, 1], ambient=0.45)]),
        obj("BikeCamera", pos=[0, 3, -8], comps=camera("x", extra=[comp("BikeChaseCamera")])["components"],
            children=[obj("GroundArrow", tag="arrow", pos=[0, 1.2, 6], comps=[comp("myLookAt")], children=[
                obj("Mesh", rot=[90, 0, 0], comps=[mesh("cone", (1, 0.85, 0.1, 1), [0.6, 1.3, 0.6])])])]),
        # The take-off camera is the one still shown when the jet's stretch begins and asks
        # for the main camera's far clip, so it carries that tag.
        camera("TakeOffCamera", tag="MainCamera", active=False, extra=[comp("CarCamera", distance=9.0, height=3.5)]),
        flight_rig(),
        obj("CareerMode", tag="careerMode", active=False, comps=[comp(
            "CareerMode", levelCompleteEarningTxt="Canvas/LevelCompletePanel/EarningText",
            bestTimeTxt="Canvas/LevelCompletePanel/BestText",
            AllGroundStunts="Course/GroundStunts", earning=P["earning"],
            destination=[P["airplaneBase"], P["airplaneBaseMarker"]], controlButtonsDrive=P["controls"],
            instructionPanel="Canvas/InstructionPanel", bikeChaseCam=P["bikeCam"], vehicles=P["vehicles"],
            positionInEachLevel=["Course/StartPoints/Level%d" % n for n in numbers],
            levels=["Course/Rings/Level%d" % n for n in numbers], totalCheckpointsIn=totals,
            instructionPanelOKButton="Canvas/InstructionPanel/OKButton", checkpointsStatus=P["checkPointStatus"],
            missionDescription="Canvas/InstructionPanel/MissionText")]),
        obj("TutorialMode", tag="tutorialMode", active=False, comps=[comp(
            "TutorialMode", alertMessage="Canvas/AlertMessage", totalEarningUi=P["earning"],
            jetAndAircraftTakeOff=P["airplaneBase"], extraStunts="Course/GroundStunts", veloBike=P["tutorialBike"],
            tutorialAirCheckpoints=["Course/TutorialRings/Ring%d" % k for k in range(len(tutorial_rings))],
            tutorialCompletePanel="Canvas/TutorialCompletePanel", checkpontCountUiImage=P["checkPointStatus"],
            stuntCountUiImage="Canvas/StuntCount", spawnPosition="Course/StartPoints/Tutorial",
            controlButtonsDrive=P["controls"], instructionPanel="Canvas/TutorialMessage/TutorialInstructionPanel",
            driveCam=P["bikeCam"], missionDescription="Canvas/TutorialMessage/TutorialInstructionPanel/MissionText",
            messageDisplay="Canvas/TutorialMessage",
            instructionPanelOKButton="Canvas/TutorialMessage/TutorialInstructionPanel/OKButton")]),
        obj("FreeMode", tag="freeMode", active=False, comps=[comp(
            "FreeMode", earning=P["earning"], jetAndAircraftTakeOff=P["airplaneBase"],
            helicopterTakeOff=P["helicopterBase"], controls=P["controls"], vehicles=P["vehicles"],
            randomPlayerSpawnPositions=["Course/FreeSpawns/%s" % s["name"] for s in spawns], bikeChaseCam=P["bikeCam"],
            tutorialAirCheckpoints=["Course/FreeRings/Ring%d" % k for k in range(len(loop))],
            lapCounter="Canvas/LapCounter")]),
        obj("Vehicles", children=vehicles),
        airplane_base(),
        # The propeller levels aim the ground arrow at this entry of `destination`: it marks
        # the airplane base, from which their aircraft take off too.
        obj("AirplaneBaseMarker", active=False, pos=[0, 1, 0]),
        helicopter_base(),
        obj("Course", children=[
            obj("GroundStunts", children=w.ramps),
            obj("TutorialStunts", children=w.tutorial_ramps),
            obj("Coins", children=w.coins),
            obj("StartPoints", children=[starts[n] for n in numbers] + [tutorial_start]),
            obj("FreeSpawns", children=spawns),
            obj("Rings", children=[obj("Level%d" % n, active=False, children=ring_objects(courses[n]))
                                   for n in numbers]),
            obj("TutorialRings", children=ring_objects(tutorial_rings, first_active=False)),
            obj("FreeRings", children=ring_objects(loop, first_active=False)),
        ]),
    ]
    objects += takeoff.extra_roots(P)
    out.write("scenes/game_play.json", {"name": "Game Play", "objects": objects})
    print("Game Play: %d coins, %d ramps, %d scenery objects" % (len(w.coins), len(w.ramps) + len(w.tutorial_ramps),
                                                               len(w.env)))

