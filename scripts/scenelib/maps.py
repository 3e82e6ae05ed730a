"""Top-down maps of the levels (PNG), so a designer sees a layout without playing it.

North (+z) is up and east (+x) to the right, so road bearings turn clockwise as on a
compass. Each map shows the level's road, ramps, coins, start point, the straight line the
ground arrow points along, its rings and the line between them, and the scenery around.
"""
import math
import os
import struct
import zlib

from . import game_play as gp

GRASS = (96, 148, 80)
ROAD_OTHER = (120, 120, 124)
ROAD = (52, 52, 58)
CHORD = (235, 235, 235)
APRON = (150, 150, 156)
RAMP = (240, 115, 30)
COIN = (255, 210, 30)
RING = (30, 220, 240)
WATER = (40, 100, 205)
BUILDING = (70, 62, 58)
TREE = (36, 92, 40)
CAR = (210, 40, 40)
START = (255, 255, 255)
SPAWN = (255, 80, 200)


def write_png(path, width, height, rgb):
    """An 8-bit RGB PNG from `rgb` (rows top to bottom, 3 bytes a pixel)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 3
    raw = b"".join(b"\x00" + bytes(rgb[y * stride:(y + 1) * stride]) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


class Canvas:
    def __init__(self, x0, z0, x1, z1, longest=900):
        self.x0, self.z1 = x0, z1
        self.s = longest / max(x1 - x0, z1 - z0)
        self.w, self.h = max(1, int((x1 - x0) * self.s)), max(1, int((z1 - z0) * self.s))
        self.px = bytearray(bytes(GRASS) * (self.w * self.h))

    def to_px(self, x, z):
        return (x - self.x0) * self.s, (self.z1 - z) * self.s

    def _set(self, i, j, c):
        if 0 <= i < self.w and 0 <= j < self.h:
            k = (j * self.w + i) * 3
            self.px[k:k + 3] = bytes(c)

    def disc(self, x, z, r, c, min_px=1.0):
        cx, cy = self.to_px(x, z)
        rp = max(r * self.s, min_px)
        for j in range(int(cy - rp), int(cy + rp) + 1):
            for i in range(int(cx - rp), int(cx + rp) + 1):
                if (i + 0.5 - cx) ** 2 + (j + 0.5 - cy) ** 2 <= rp * rp:
                    self._set(i, j, c)

    def ring(self, x, z, r, c, min_px=3.0, thick=1.5):
        cx, cy = self.to_px(x, z)
        rp = max(r * self.s, min_px)
        for j in range(int(cy - rp - thick), int(cy + rp + thick) + 1):
            for i in range(int(cx - rp - thick), int(cx + rp + thick) + 1):
                if abs(math.hypot(i + 0.5 - cx, j + 0.5 - cy) - rp) <= thick / 2 + 0.3:
                    self._set(i, j, c)

    def box(self, x, z, width, depth, yaw, c, min_px=1.5):
        """A rectangle `width` across and `depth` along the heading `yaw` (degrees clockwise from north)."""
        cx, cy = self.to_px(x, z)
        hw, hd = max(width * self.s, min_px) / 2, max(depth * self.s, min_px) / 2
        a = math.radians(yaw)
        fx, fy = math.sin(a), -math.cos(a)  # along, in image axes
        lx, ly = math.cos(a), math.sin(a)  # across
        ext = hw + hd + 1
        for j in range(int(cy - ext), int(cy + ext) + 1):
            for i in range(int(cx - ext), int(cx + ext) + 1):
                dx, dy = i + 0.5 - cx, j + 0.5 - cy
                if abs(dx * fx + dy * fy) <= hd and abs(dx * lx + dy * ly) <= hw:
                    self._set(i, j, c)

    def line(self, a, b, width, c, dash=None):
        (ax, az), (bx, bz) = a, b
        length = math.dist(a, b)
        step = max(0.5 / self.s, 0.01)
        n = max(1, int(length / step))
        for k in range(n + 1):
            t = k / n
            if dash and int(t * length / dash) % 2:
                continue
            self.disc(ax + (bx - ax) * t, az + (bz - az) * t, width / 2, c, min_px=0.6)

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


def _bounds(points, margin=80.0):
    xs, zs = [p[0] for p in points], [p[1] for p in points]
    return min(xs) - margin, min(zs) - margin, max(xs) + margin, max(zs) + margin


def _ground(cv, world, own_road):
    cv.box(0, 0, gp.APRON_HALF * 2, gp.APRON_HALF * 2, 0, APRON)
    cv.box(0, gp.APRON_HALF + 160, 30, 320, 0, ROAD_OTHER)
    cv.disc(gp.HELI_BASE[0], gp.HELI_BASE[2], 10, APRON)
    for name, road in world.roads:
        if name.startswith("Chord"):
            continue
        for a, b in zip(road.points, road.points[1:]):
            cv.line(a, b, gp.ROAD_W, ROAD if name == own_road else ROAD_OTHER)
    for kind, x, z, w, d, yaw in world.shapes:
        if kind == "water":
            cv.box(x, z, w, d, yaw, WATER)
    for kind, x, z, w, d, yaw in world.shapes:
        if kind == "building":
            cv.box(x, z, w, d, yaw, BUILDING)
        elif kind == "tree":
            cv.disc(x, z, w / 2, TREE)
        elif kind == "car":
            cv.box(x, z, w, d, yaw, CAR, min_px=3)


def _course(cv, rings):
    pts = [(gp.AIR_SPAWN[0], gp.AIR_SPAWN[2])] + [(p[0], p[2]) for p, _, _ in rings]
    for a, b in zip(pts, pts[1:]):
        cv.line(a, b, 1.0, RING, dash=20)
    for (x, _, z), yaw, rr in rings:
        cv.box(x, z, rr * 2, 1.0, yaw, RING, min_px=6)


def _ramps(cv, ramps, prefix):
    for r in ramps:
        if r["name"].startswith(prefix):
            cv.box(r["position"][0], r["position"][2], gp.RAMP_W, gp.RAMP_L, r["rotation"][1], RAMP, min_px=4)


def _coins(cv, coins):
    for c in coins:
        cv.disc(c["position"][0], c["position"][2], 1.0, COIN, min_px=1.5)


def draw(folder, levels):
    """Writes level01.png ... , tutorial.png and free.png under `folder`; returns the paths."""
    os.makedirs(folder, exist_ok=True)
    w, starts, tutorial_start, spawns, courses, tutorial_rings, loop = gp.build_world(levels)
    roads = dict(w.roads)
    written = []
    for n in range(1, len(levels.career) + 1):
        road = roads["Level%d" % n]
        rings = courses[n]
        cv = Canvas(*_bounds(road.points + [(0, 0)] + [(p[0], p[2]) for p, _, _ in rings]))
        _ground(cv, w, "Level%d" % n)
        cv.line(road.points[0], (0, 0), 1.5, CHORD, dash=12)
        _ramps(cv, w.ramps, "L%dRamp" % n)
        a, b = w.level_coins[n]
        _coins(cv, w.coins[a:b])
        _course(cv, rings)
        sp = starts[n]["position"]
        cv.box(sp[0], sp[2], 9, 4, starts[n]["rotation"][1], START, min_px=5)
        path = os.path.join(folder, "level%02d.png" % n)
        cv.save(path)
        written.append(path)

    tut = roads["Tutorial"]
    cv = Canvas(*_bounds(tut.points + [(0, 0)] + [(p[0], p[2]) for p, _, _ in tutorial_rings]))
    _ground(cv, w, "Tutorial")
    _ramps(cv, w.tutorial_ramps, "TutorialRamp")
    _course(cv, tutorial_rings)
    sp = tutorial_start["position"]
    cv.box(sp[0], sp[2], 9, 4, tutorial_start["rotation"][1], START, min_px=5)
    written.append(os.path.join(folder, "tutorial.png"))
    cv.save(written[-1])

    pts = [(p[0], p[2]) for p, _, _ in loop] + [(s["position"][0], s["position"][2]) for s in spawns] + [(0, 0)]
    cv = Canvas(*_bounds(pts))
    _ground(cv, w, None)
    _coins(cv, w.coins)
    _course(cv, loop + loop[:1])
    for s in spawns:
        cv.disc(s["position"][0], s["position"][2], 8, SPAWN, min_px=4)
        cv.line((s["position"][0], s["position"][2]), (0, 0), 1.5, CHORD, dash=12)
    written.append(os.path.join(folder, "free.png"))
    cv.save(written[-1])
    return written
