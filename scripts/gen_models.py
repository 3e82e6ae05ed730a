#!/usr/bin/env python3
"""Writes the game's low-poly models as glTF 2.0 files under assets/models/ (and the
interface's two counter icons under assets/sprites/).

Every model is built here from a few solids (boxes, tubes, lofts, tori, extruded
outlines), one primitive per material, each material a base colour. Coordinates are the
game's own: metres, y up, z forward, the origin where the object's template places it, so
a model can stand in for the primitive it replaces without moving any collider.
Rerun after a change: python3 scripts/gen_models.py
"""
import base64
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "models")

# ------------------------------------------------------------------ vector helpers


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def norm(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


# ------------------------------------------------------------------ solids
# Each returns a list of triangles (three points each).


def quad(a, b, c, d):
    return [(a, b, c), (a, c, d)]


def box(size, center=(0, 0, 0)):
    x, y, z = size[0] / 2, size[1] / 2, size[2] / 2
    p = [add(center, (sx * x, sy * y, sz * z)) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    # index = 4*ix + 2*iy + iz
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for f in faces:
        tris += quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]])
    return tris


def ring_points(center, u, v, rx, ry, seg, phase=0.0):
    return [add(center, add(mul(u, rx * math.cos(phase + 2 * math.pi * i / seg)),
                            mul(v, ry * math.sin(phase + 2 * math.pi * i / seg)))) for i in range(seg)]


def frame_of(axis):
    a = norm(axis)
    helper = (0, 1, 0) if abs(a[1]) < 0.9 else (1, 0, 0)
    u = norm(cross(helper, a))
    v = cross(a, u)
    return a, u, v


def tube(p0, p1, r0, r1=None, seg=8, caps=True):
    """A truncated cone from p0 to p1 (radii r0, r1)."""
    r1 = r0 if r1 is None else r1
    _, u, v = frame_of(sub(p1, p0))
    a = ring_points(p0, u, v, r0, r0, seg)
    b = ring_points(p1, u, v, r1, r1, seg)
    tris = []
    for i in range(seg):
        j = (i + 1) % seg
        tris += quad(a[i], a[j], b[j], b[i])
        if caps:
            tris.append((p0, a[j], a[i]))
            tris.append((p1, b[i], b[j]))
    return tris


def polyline_tube(points, r, seg=6):
    tris = []
    for k in range(len(points) - 1):
        tris += tube(points[k], points[k + 1], r, r, seg)
    return tris


def loft(sections, seg=10, axis="z", caps=True):
    """Elliptic sections along an axis: (t, rx, ry, cx, cy), centred at (cx, cy) across it."""
    rings = []
    for t, rx, ry, cx, cy in sections:
        pts = []
        for i in range(seg):
            a = 2 * math.pi * i / seg
            x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
            pts.append((x, y, t) if axis == "z" else (t, y, x) if axis == "x" else (x, t, y))
        rings.append(pts)
    tris = []
    for k in range(len(rings) - 1):
        a, b = rings[k], rings[k + 1]
        for i in range(seg):
            j = (i + 1) % seg
            tris += quad(a[i], a[j], b[j], b[i])
    if caps:
        for ring in (rings[0], rings[-1]):
            c = tuple(sum(p[i] for p in ring) / len(ring) for i in range(3))
            for i in range(seg):
                tris.append((c, ring[i], ring[(i + 1) % seg]))
    return tris


def sphere(radii, center=(0, 0, 0), seg=10, rings=6):
    tris = []
    rx, ry, rz = radii

    def pt(i, j):
        th = math.pi * j / rings
        ph = 2 * math.pi * i / seg
        return add(center, (rx * math.sin(th) * math.cos(ph), ry * math.cos(th), rz * math.sin(th) * math.sin(ph)))

    for j in range(rings):
        for i in range(seg):
            a, b, c, d = pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1)
            if j == 0:
                tris.append((a, c, d))
            elif j == rings - 1:
                tris.append((a, b, c))
            else:
                tris += quad(a, b, c, d)
    return tris


def torus(big_r, small_r, seg=24, tube_seg=8, axis="y", center=(0, 0, 0), arc=(0.0, 1.0)):
    """A ring around `axis`; `arc` keeps only that fraction of the way round."""
    tris = []

    def pt(i, j):
        a = 2 * math.pi * (arc[0] + (arc[1] - arc[0]) * i / seg)
        b = 2 * math.pi * j / tube_seg
        rr = big_r + small_r * math.cos(b)
        p = (rr * math.cos(a), small_r * math.sin(b), rr * math.sin(a))  # ring in xz, around y
        if axis == "z":
            p = (p[0], p[2], p[1])
        elif axis == "x":
            p = (p[1], p[0], p[2])
        return add(center, p)

    for i in range(seg):
        for j in range(tube_seg):
            tris += quad(pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1))
    return tris


def cylinder(radius, height, center=(0, 0, 0), seg=12, axis="y", top_radius=None):
    half = height / 2
    d = {"y": (0, 1, 0), "x": (1, 0, 0), "z": (0, 0, 1)}[axis]
    return tube(add(center, mul(d, -half)), add(center, mul(d, half)), radius,
                radius if top_radius is None else top_radius, seg)


def ear_clip(poly):
    """Triangulates a simple 2D polygon (counter-clockwise or not)."""
    pts = list(range(len(poly)))
    area = sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
               for i in range(len(poly)))
    sign = 1 if area > 0 else -1
    out = []

    def inside(p, a, b, c):
        def s(p1, p2, p3):
            return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
        d1, d2, d3 = s(p, a, b), s(p, b, c), s(p, c, a)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)

    guard = 0
    while len(pts) > 3 and guard < 10000:
        guard += 1
        for k in range(len(pts)):
            i0, i1, i2 = pts[k - 1], pts[k], pts[(k + 1) % len(pts)]
            a, b, c = poly[i0], poly[i1], poly[i2]
            cr = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
            if cr * sign <= 1e-12:
                continue
            if any(inside(poly[q], a, b, c) for q in pts if q not in (i0, i1, i2)):
                continue
            out.append((i0, i1, i2))
            pts.pop(k)
            break
        else:
            break
    if len(pts) == 3:
        out.append(tuple(pts))
    return out


def extrude(outline, depth, axis="x", offset=0.0):
    """A flat outline (a, b) extruded `depth` along `axis`, centred on `offset`.
    axis x: outline in (z, y); axis y: outline in (x, z); axis z: outline in (x, y)."""

    def place(a, b, t):
        if axis == "x":
            return (t, b, a)
        if axis == "y":
            return (a, t, b)
        return (a, b, t)

    t0, t1 = offset - depth / 2, offset + depth / 2
    tris = []
    for i0, i1, i2 in ear_clip(outline):
        tris.append(tuple(place(*outline[i], t0) for i in (i0, i1, i2)))
        tris.append(tuple(place(*outline[i], t1) for i in (i0, i2, i1)))
    n = len(outline)
    for i in range(n):
        a, b = outline[i], outline[(i + 1) % n]
        tris += quad(place(*a, t0), place(*b, t0), place(*b, t1), place(*a, t1))
    return tris


def move(tris, d):
    return [tuple(add(p, d) for p in t) for t in tris]


def scale(tris, s):
    return [tuple((p[0] * s[0], p[1] * s[1], p[2] * s[2]) for p in t) for t in tris]


def turn(tris, fn, deg):
    return [tuple(fn(p, deg) for p in t) for t in tris]


# ------------------------------------------------------------------ glTF writer


class Model:
    def __init__(self):
        self.parts = {}  # colour -> triangles, in the order first used

    def add(self, color, tris):
        key = tuple(round(c, 4) for c in (color + (1.0,) if len(color) == 3 else color))
        self.parts.setdefault(key, []).extend(tris)
        return self

    def triangles(self):
        return sum(len(t) for t in self.parts.values())

    def bounds(self):
        pts = [p for ts in self.parts.values() for t in ts for p in t]
        return ([min(p[i] for p in pts) for i in range(3)], [max(p[i] for p in pts) for i in range(3)])

    def write(self, name):
        blob = bytearray()
        accessors, views, prims, materials = [], [], [], []
        for color, tris in self.parts.items():
            flat = [c for t in tris for p in t for c in p]
            data = struct.pack("<%df" % len(flat), *flat)
            views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": 34962})
            blob += data
            xs, ys, zs = flat[0::3], flat[1::3], flat[2::3]
            accessors.append({"bufferView": len(views) - 1, "componentType": 5126, "count": len(flat) // 3,
                              "type": "VEC3", "min": [min(xs), min(ys), min(zs)], "max": [max(xs), max(ys), max(zs)]})
            materials.append({"pbrMetallicRoughness": {"baseColorFactor": list(color), "metallicFactor": 0.0,
                                                       "roughnessFactor": 0.9}})
            prims.append({"attributes": {"POSITION": len(accessors) - 1}, "material": len(materials) - 1})
        doc = {
            "asset": {"version": "2.0", "generator": "scripts/gen_models.py"},
            "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": name, "mesh": 0}],
            "meshes": [{"name": name, "primitives": prims}], "materials": materials, "accessors": accessors,
            "bufferViews": views,
            "buffers": [{"byteLength": len(blob),
                         "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
        }
        with open(os.path.join(OUT, name + ".gltf"), "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")


# ------------------------------------------------------------------ palette

BLACK = (0.06, 0.06, 0.07)
RUBBER = (0.09, 0.09, 0.1)
DARK = (0.18, 0.19, 0.21)
STEEL = (0.55, 0.57, 0.6)
CHROME = (0.8, 0.82, 0.86)
GLASS = (0.16, 0.26, 0.38)
WHITE = (0.95, 0.95, 0.95)
LIGHT = (1.0, 0.95, 0.7)
TAIL = (0.8, 0.08, 0.06)
YELLOW = (1.0, 0.85, 0.15)

# frame, suit, length, style (as the bike templates have them)
BIKES = [
    ((0.85, 0.1, 0.1), (0.15, 0.15, 0.15), 2.0, "sport"),
    ((0.1, 0.35, 0.9), (0.9, 0.9, 0.9), 2.05, "tourer"),
    ((0.1, 0.7, 0.25), (0.2, 0.2, 0.2), 2.1, "dirt"),
    ((0.95, 0.75, 0.05), (0.1, 0.1, 0.4), 2.1, "cafe"),
    ((0.55, 0.15, 0.75), (0.95, 0.6, 0.1), 2.2, "chopper"),
]
TUTORIAL = ((0.95, 0.45, 0.1), (0.1, 0.1, 0.1), 2.0, "dirt")

WHEEL_R = 0.31
WHEEL_Y = 0.31
RIDER_AT = (0.0, 1.35, -0.15)  # the rider object's place on the bike


# Per style: fork rake (degrees from vertical), bar height and reach, seat height,
# tank shape, exhaust kind, fairing, fender height.
STYLES = {
    "sport": dict(rake=24, bar=(0.28, 1.02), seat=0.93, tank=(0.19, 0.16), exhaust="under", fairing=True,
                  fender=0.05, tail=0.18),
    "tourer": dict(rake=27, bar=(0.36, 1.12), seat=0.86, tank=(0.22, 0.17), exhaust="twin", fairing=True,
                   fender=0.08, tail=0.05),
    "dirt": dict(rake=22, bar=(0.38, 1.2), seat=1.0, tank=(0.15, 0.13), exhaust="high", fairing=False,
                 fender=0.22, tail=0.12),
    "cafe": dict(rake=25, bar=(0.26, 1.0), seat=0.9, tank=(0.18, 0.15), exhaust="megaphone", fairing=False,
                 fender=0.06, tail=0.1),
    "chopper": dict(rake=36, bar=(0.48, 1.3), seat=0.8, tank=(0.17, 0.15), exhaust="twin", fairing=False,
                    fender=0.06, tail=0.02),
}


def bar_point(length_, style):
    """Where the handlebar grips sit, in the bike's frame."""
    s = STYLES[style]
    fz = length_ * 0.38
    top = s["bar"][1]
    z = fz - math.tan(math.radians(s["rake"])) * (top - WHEEL_Y) + 0.02
    return s["bar"][0], top, z


def bike_body(look):
    frame, suit, length_, style = look
    s = STYLES[style]
    m = Model()
    fz, rz = length_ * 0.38, -length_ * 0.38
    rake = math.radians(s["rake"])
    half_bar, bar_y, bar_z = bar_point(length_, style)
    head_top = (0, bar_y - 0.06, bar_z + 0.02)
    head_bot = (0, 0.72, fz - math.tan(rake) * (0.72 - WHEEL_Y))
    # fork: two legs from the front hub up the steering head, triple clamp, bars
    for sx in (-0.09, 0.09):
        m.add(CHROME, tube((sx, WHEEL_Y, fz), (sx, head_top[1], head_top[2]), 0.03, seg=6))
    m.add(DARK, box((0.24, 0.05, 0.1), (0, head_top[1], head_top[2])))
    m.add(BLACK, tube((-half_bar, bar_y, bar_z), (half_bar, bar_y, bar_z), 0.02, seg=6))
    for sx in (-1, 1):
        m.add(BLACK, tube((sx * (half_bar - 0.1), bar_y, bar_z), (sx * half_bar, bar_y, bar_z), 0.032, seg=6))
    # frame: backbone from the steering head to the seat, down tube to the engine, swing arm
    seat_y = s["seat"]
    m.add(DARK, polyline_tube([head_top, (0, seat_y - 0.08, -0.15), (0, seat_y - 0.05, rz + 0.35)], 0.035))
    m.add(DARK, polyline_tube([head_bot, (0, 0.38, 0.15), (0, 0.36, -0.2)], 0.035))
    for sx in (-0.11, 0.11):
        m.add(DARK, tube((sx, 0.45, -0.2), (sx, WHEEL_Y, rz), 0.03, seg=6))
        m.add(CHROME, tube((sx, seat_y - 0.1, rz + 0.35), (sx, WHEEL_Y + 0.05, rz + 0.05), 0.025, seg=6))
    # engine: block, cylinders and case
    m.add(STEEL, box((0.3, 0.26, 0.38), (0, 0.46, 0.02)))
    m.add(DARK, box((0.26, 0.14, 0.3), (0, 0.3, -0.02)))
    if style in ("chopper", "cafe", "tourer"):
        for k, lean in ((0.16, 18), (-0.12, -18)):
            c = rot_x((0, 0.16, 0), -lean)
            m.add(CHROME, tube((0, 0.55, 0.02 + k * 0.4), add((0, 0.55, 0.02 + k * 0.4), c), 0.08, 0.07, seg=8))
    else:
        m.add(STEEL, tube((0, 0.55, 0.08), (0, 0.72, 0.16), 0.09, 0.08, seg=8))
    # tank on the backbone
    tw, th = s["tank"]
    tz0, tz1 = head_top[2] - 0.08, -0.12
    ty = seat_y + 0.02
    tank = [(tz1, tw * 0.7, th * 0.6, 0, ty - 0.02), ((tz0 + tz1) / 2 - 0.05, tw, th, 0, ty + th * 0.35),
            (tz0 - 0.05, tw * 0.85, th * 0.85, 0, head_top[1] - 0.06), (tz0 + 0.02, tw * 0.4, th * 0.4, 0,
                                                                         head_top[1] - 0.06)]
    m.add(frame, loft(tank, seg=10))
    m.add(WHITE, loft([(t, rx * 1.02, ry * 0.25, cx, cy + ry * 0.78) for t, rx, ry, cx, cy in tank[1:3]], seg=8))
    # seat and tail
    seat_len = 0.55 if style != "chopper" else 0.4
    m.add(BLACK, box((0.26, 0.08, seat_len), (0, seat_y + 0.02, -0.15 - seat_len / 2)))
    if style == "cafe":
        m.add(frame, box((0.24, 0.12, 0.14), (0, seat_y + 0.08, -0.15 - seat_len)))
    tail_top = seat_y + s["tail"]
    m.add(frame, extrude([(-0.1, seat_y - 0.08), (rz + 0.2, tail_top - 0.05), (rz + 0.12, tail_top),
                          (-0.2, seat_y - 0.02)], 0.22))
    m.add(TAIL, box((0.14, 0.05, 0.03), (0, tail_top - 0.03, rz + 0.13)))
    # fenders over the wheels
    fh = s["fender"]
    m.add(frame if style == "dirt" else DARK, fender(fz, WHEEL_R + 0.05 + fh, 0.13, (0.05, 0.42)))
    m.add(DARK, fender(rz, WHEEL_R + 0.06, 0.15, (0.2, 0.45)))
    # headlight, fairing
    lamp = (0, head_top[1] - 0.14, head_top[2] + 0.12)
    if s["fairing"]:
        m.add(frame, extrude([(head_top[2] - 0.05, 0.55), (head_top[2] + 0.28, 0.7), (head_top[2] + 0.2, bar_y + 0.1),
                              (head_top[2] - 0.05, bar_y + 0.05)], 0.42))
        m.add(GLASS, extrude([(head_top[2] + 0.2, bar_y + 0.1), (head_top[2] - 0.02, bar_y + 0.28),
                              (head_top[2] - 0.06, bar_y + 0.05)], 0.3))
        m.add(LIGHT, box((0.2, 0.07, 0.04), (0, 0.72, head_top[2] + 0.26)))
    else:
        m.add(CHROME, cylinder(0.09, 0.1, lamp, seg=10, axis="z"))
        m.add(LIGHT, cylinder(0.075, 0.02, add(lamp, (0, 0, 0.055)), seg=10, axis="z"))
    # exhaust
    ex = s["exhaust"]
    sides = (0.2, -0.2) if ex == "twin" else (0.2,)
    for sx in sides:
        if ex == "high":
            pts = [(0, 0.6, 0.18), (sx * 0.7, 0.45, 0.05), (sx, 0.7, -0.35), (sx, 0.85, rz + 0.2)]
            m.add(CHROME, polyline_tube(pts[:3], 0.03))
            m.add(DARK, tube(pts[2], pts[3], 0.06, 0.05, seg=8))
        elif ex == "under":
            m.add(CHROME, polyline_tube([(0, 0.5, 0.2), (0, 0.22, 0.0), (0, 0.2, -0.35)], 0.03))
            m.add(DARK, tube((0, 0.2, -0.3), (0.1, 0.32, -0.6), 0.07, 0.06, seg=8))
        else:
            flare = 0.08 if ex == "megaphone" else 0.055
            m.add(CHROME, polyline_tube([(0, 0.55, 0.2), (sx * 0.8, 0.3, 0.05), (sx, 0.28, -0.25)], 0.03))
            m.add(CHROME, tube((sx, 0.28, -0.25), (sx, 0.33, rz - 0.05), 0.045, flare, seg=8))
    # foot pegs
    for sx in (-0.18, 0.18):
        m.add(BLACK, box((0.1, 0.03, 0.05), (sx, 0.38, -0.12)))
    return m


def fender(z, r, width, arc):
    """A curved strip over a wheel centred at z (axle along x)."""
    tris = []
    n = 6
    for i in range(n):
        a0 = math.pi * 2 * (arc[0] + (arc[1] - arc[0]) * i / n)
        a1 = math.pi * 2 * (arc[0] + (arc[1] - arc[0]) * (i + 1) / n)
        p = [(sx, WHEEL_Y + r * math.sin(a), z + r * math.cos(a)) for a in (a0, a1) for sx in (-width / 2, width / 2)]
        q = [(sx, WHEEL_Y + (r + 0.02) * math.sin(a), z + (r + 0.02) * math.cos(a)) for a in (a0, a1)
             for sx in (-width / 2, width / 2)]
        tris += quad(p[0], p[1], p[3], p[2])
        tris += quad(q[0], q[2], q[3], q[1])
    return tris


def wheel(look, width):
    """A wheel around the y axis (the template turns it onto the axle), diameter 0.62."""
    frame, _, _, style = look
    m = Model()
    tyre = 0.075 if style != "dirt" else 0.085
    m.add(RUBBER, scale(torus(WHEEL_R - tyre, tyre, seg=18, tube_seg=6), (1, width / (2 * tyre) * 0.9, 1)))
    if style == "dirt":  # knobs
        for i in range(18):
            a = 2 * math.pi * (i + 0.5) / 18
            m.add(RUBBER, box((0.05, width * 0.8, 0.05), (WHEEL_R * math.cos(a), 0, WHEEL_R * math.sin(a))))
    rim_r = WHEEL_R - tyre * 1.7
    m.add(CHROME, cylinder(rim_r + 0.02, width * 0.5, seg=16, axis="y"))
    m.add(DARK, cylinder(rim_r, width * 0.56, seg=16, axis="y"))
    spokes = {"sport": 3, "tourer": 5, "dirt": 12, "cafe": 10, "chopper": 9}[style]
    for i in range(spokes):
        a = 2 * math.pi * i / spokes
        tip = (rim_r * math.cos(a), 0, rim_r * math.sin(a))
        if spokes <= 5:
            m.add(frame, tube((0, 0, 0), tip, 0.028, 0.018, seg=4))
        else:
            m.add(CHROME, tube((0, (i % 2 - 0.5) * width * 0.4, 0), tip, 0.008, seg=3, caps=False))
    m.add(STEEL, cylinder(0.05, width * 0.9, seg=8, axis="y"))
    if style in ("sport", "tourer"):  # brake disc
        m.add(STEEL, cylinder(0.13, 0.012, (0, width * 0.32, 0), seg=12, axis="y"))
    return m


def rider(look):
    """The rider, in the rider object's frame: seated, leaning to the bars, feet on the pegs."""
    frame, suit, length_, style = look
    m = Model()
    o = RIDER_AT

    def local(p):
        return sub(p, o)

    half_bar, bar_y, bar_z = bar_point(length_, style)
    seat_y = STYLES[style]["seat"]
    hip = local((0, seat_y + 0.12, -0.3))
    lean = {"sport": 0.32, "cafe": 0.28, "dirt": 0.14, "tourer": 0.08, "chopper": -0.06}[style]
    # the shoulders sit under the helmet object, which the template places 0.55 above
    shoulder = (0, 0.33, 0.02 + lean * 0.1)
    # torso and hips
    m.add(suit, tube(hip, shoulder, 0.15, 0.18, seg=8))
    # a stripe across the chest in the bike's colour
    m.add(frame, box((0.34, 0.08, 0.06), add(add(hip, mul(sub(shoulder, hip), 0.6)), (0, 0, 0.15 + lean * 0.05))))
    m.add(suit, box((0.34, 0.12, 0.26), hip))
    m.add(suit, sphere((0.18, 0.1, 0.14), shoulder, seg=8, rings=4))
    # arms to the grips
    for sx in (-1, 1):
        sh = add(shoulder, (sx * 0.19, 0, 0))
        grip = local((sx * (half_bar - 0.06), bar_y + 0.02, bar_z))
        elbow = add(mul(add(sh, grip), 0.5), (sx * 0.08, -0.06, -0.02))
        m.add(suit, tube(sh, elbow, 0.06, 0.055, seg=6))
        m.add(suit, tube(elbow, grip, 0.055, 0.045, seg=6))
        m.add(BLACK, sphere((0.05, 0.05, 0.06), grip, seg=6, rings=4))
        # legs to the pegs
        h = add(hip, (sx * 0.12, -0.02, 0.02))
        peg = local((sx * 0.19, 0.42, -0.12))
        knee = local((sx * 0.22, seat_y + 0.02 + (0.08 if style == "dirt" else 0), 0.18 if style != "chopper" else 0.3))
        m.add(suit, tube(h, knee, 0.085, 0.07, seg=6))
        m.add(suit, tube(knee, peg, 0.065, 0.055, seg=6))
        m.add(BLACK, box((0.1, 0.12, 0.24), add(peg, (0, 0.0, 0.04))))
    # neck
    m.add(suit, tube(shoulder, add(shoulder, (0, 0.1, 0.03)), 0.06, seg=6))
    return m


def helmet(look):
    """Centred at the helmet object's origin, radius 0.19, visor forward (+z)."""
    frame, suit, _, style = look
    m = Model()
    m.add(frame, sphere((0.19, 0.19, 0.2), seg=12, rings=7))
    m.add(WHITE, torus(0.185, 0.02, seg=16, tube_seg=4, axis="x", arc=(0.0, 0.5)))
    m.add(GLASS, extrude([(-0.13, 0.1), (0.13, 0.1), (0.15, -0.02), (-0.15, -0.02)], 0.06, axis="z",
                         offset=0.18))
    if style == "dirt":  # peak and chin guard
        m.add(frame, box((0.26, 0.02, 0.16), (0, 0.14, 0.2)))
        m.add(DARK, box((0.16, 0.08, 0.12), (0, -0.12, 0.2)))
    return m


def wing_piece(side):
    """A swept wing that slides out of the bike in the cut scene; side -1 left, 1 right.
    Local origin at the piece's centre (2.4 wide, 0.9 deep at the root)."""
    m = Model()
    root, tip = -side * 1.2, side * 1.2
    outline = [(root, 0.45), (tip, -0.05), (tip, -0.4), (root, -0.45)]
    m.add(CHROME, extrude([(x, z) for x, z in outline], 0.08, axis="y"))
    m.add(TAIL, extrude([(tip - side * 0.35, 0.03), (tip, -0.05), (tip, -0.4), (tip - side * 0.35, -0.4)], 0.1,
                        axis="y"))
    m.add(DARK, box((0.08, 0.14, 0.85), (root + side * 0.04, 0, 0)))
    return m


def rotor_piece():
    """The rotor that rises out of the bike: two long blades on a hub, 4 m across."""
    m = Model()
    for sx in (-1, 1):
        m.add(DARK, extrude([(sx * 0.1, -0.11), (sx * 2.0, -0.08), (sx * 2.0, 0.11), (sx * 0.1, 0.11)], 0.04,
                            axis="y"))
        m.add(YELLOW, box((0.2, 0.05, 0.2), (sx * 1.9, 0, 0.015)))
    m.add(STEEL, cylinder(0.14, 0.14, seg=10))
    return m


# ------------------------------------------------------------------ aircraft


def jet():
    """The jet: 12 m long (nose at +7), 11 m span; the engine glow is its own model."""
    m = Model()
    body = (0.72, 0.74, 0.78)
    fus = [(-6.0, 0.55, 0.5, 0, 0), (-5.0, 0.75, 0.7, 0, 0), (-1.5, 0.85, 0.82, 0, 0.05), (2.0, 0.8, 0.8, 0, 0.1),
           (4.5, 0.6, 0.6, 0, 0.05), (6.2, 0.3, 0.28, 0, -0.05), (7.0, 0.04, 0.04, 0, -0.08)]
    m.add(body, loft(fus, seg=12))
    m.add(DARK, loft([(6.2, 0.31, 0.29, 0, -0.05), (7.0, 0.05, 0.05, 0, -0.08)], seg=12))  # radome
    # canopy
    m.add(GLASS, loft([(1.6, 0.05, 0.05, 0, 0.7), (2.2, 0.38, 0.45, 0, 0.7), (3.2, 0.4, 0.5, 0, 0.7),
                       (4.2, 0.05, 0.1, 0, 0.6)], seg=10))
    # intakes
    for sx in (-1, 1):
        m.add(DARK, box((0.5, 0.7, 2.5), (sx * 0.9, -0.1, 0.6)))
    # swept wings (delta with cut tips)
    wing = [(0.9, 1.8), (5.3, -1.9), (5.3, -2.7), (0.9, -2.8)]
    for sx in (-1, 1):
        tris = extrude([(sx * x, z) for x, z in wing], 0.22, axis="y", offset=-0.15)
        m.add(body, tris)
        m.add(TAIL, extrude([(sx * 4.6, -1.45), (sx * 5.3, -1.9), (sx * 5.3, -2.7), (sx * 4.6, -2.7)], 0.24,
                            axis="y", offset=-0.15))
        m.add(DARK, tube((sx * 5.35, -0.15, -2.8), (sx * 5.35, -0.15, -1.2), 0.08, seg=6))  # tip rails
    # tail fins, canted, and elevators
    for sx in (-1, 1):
        fin = extrude([(-3.4, 0.4), (-5.6, 0.4), (-6.0, 2.6), (-5.0, 2.6)], 0.14, axis="x")
        fin = turn(fin, rot_z, -sx * 18)
        m.add(body, move(fin, (sx * 0.55, 0, 0)))
        m.add(TAIL, move(turn(extrude([(-5.6, 2.2), (-6.0, 2.6), (-5.0, 2.6), (-4.9, 2.2)], 0.16, axis="x"),
                              rot_z, -sx * 18), (sx * 0.55, 0, 0)))
        m.add(body, extrude([(sx * 0.5, -4.0), (sx * 2.4, -5.4), (sx * 2.4, -6.0), (sx * 0.5, -6.0)], 0.14,
                            axis="y", offset=0.0))
    # nozzle
    m.add(DARK, tube((0, 0, -5.6), (0, 0, -6.2), 0.58, 0.5, seg=12))
    m.add(STEEL, torus(0.5, 0.06, seg=12, tube_seg=4, axis="z", center=(0, 0, -6.2)))
    return m


def jet_glow():
    """The engine glow, at the exhaust object (turned so its axis runs along y)."""
    m = Model()
    m.add((1.0, 0.55, 0.1), cylinder(0.45, 0.1, (0, 0, 0), seg=12))
    m.add((1.0, 0.85, 0.3), tube((0, -0.05, 0), (0, -0.9, 0), 0.35, 0.02, seg=10))
    return m


def propeller_plane():
    """The high-wing propeller aircraft: fuselage along z (8 m), 10 m span."""
    m = Model()
    red, white = (0.85, 0.2, 0.15), (0.95, 0.95, 0.95)
    fus = [(-4.0, 0.12, 0.2, 0, 0.35), (-2.5, 0.35, 0.45, 0, 0.2), (0.0, 0.62, 0.72, 0, 0.05),
           (2.0, 0.7, 0.75, 0, 0.0), (3.6, 0.6, 0.6, 0, 0.0), (4.0, 0.42, 0.42, 0, 0.0)]
    m.add(red, loft(fus, seg=12))
    m.add(white, loft([(t, rx * 1.01, ry * 0.22, cx, cy - ry * 0.2) for t, rx, ry, cx, cy in fus[1:5]], seg=12,
                      caps=False))
    m.add(GLASS, loft([(0.7, 0.62, 0.1, 0, 0.55), (1.2, 0.66, 0.35, 0, 0.5), (2.1, 0.6, 0.3, 0, 0.45),
                       (2.3, 0.4, 0.05, 0, 0.45)], seg=10))
    # the high wing over the cabin, with struts down to the fuselage
    wing = [(-5.0, 1.7), (5.0, 1.7), (5.0, 0.0), (-5.0, 0.0)]
    m.add(white, extrude(wing, 0.2, axis="y", offset=0.65))
    for sx in (-1, 1):
        m.add(red, extrude([(sx * 4.2, 1.7), (sx * 5.0, 1.7), (sx * 5.0, 0.0), (sx * 4.2, 0.0)], 0.22, axis="y",
                           offset=0.65))
        m.add(DARK, tube((sx * 0.55, -0.35, 1.0), (sx * 2.6, 0.58, 0.9), 0.04, seg=5))
        # landing gear
        m.add(DARK, tube((sx * 0.4, -0.5, 2.2), (sx * 1.1, -1.05, 2.3), 0.05, seg=5))
        m.add(RUBBER, cylinder(0.22, 0.14, (sx * 1.1, -1.05, 2.3), seg=10, axis="x"))
    m.add(DARK, tube((0, -0.2, -3.3), (0, -0.5, -3.6), 0.04, seg=5))
    m.add(RUBBER, cylinder(0.1, 0.08, (0, -0.52, -3.6), seg=8, axis="x"))
    # tail
    m.add(red, extrude([(-2.8, 0.4), (-4.2, 0.35), (-4.3, 1.9), (-3.6, 1.9)], 0.14, axis="x"))
    m.add(white, extrude([(-1.8, -3.1), (1.8, -3.1), (1.8, -4.1), (-1.8, -4.1)], 0.12, axis="y", offset=0.35))
    # engine cowl front
    m.add(DARK, tube((0, 0, 3.6), (0, 0, 4.0), 0.6, 0.44, seg=12, caps=False))
    return m


def propeller():
    """Two blades and a spinner, spinning about z at the propeller object's origin."""
    m = Model()
    for sy in (-1, 1):
        blade = extrude([(-0.1, sy * 0.1), (0.12, sy * 0.1), (0.09, sy * 1.5), (-0.06, sy * 1.45)], 0.05,
                        axis="z")
        m.add(DARK, turn(blade, rot_y, 0))
        m.add(YELLOW, extrude([(-0.08, sy * 1.3), (0.1, sy * 1.3), (0.09, sy * 1.5), (-0.06, sy * 1.45)], 0.06,
                              axis="z"))
    m.add(STEEL, loft([(-0.1, 0.26, 0.26, 0, 0), (0.15, 0.22, 0.22, 0, 0), (0.45, 0.02, 0.02, 0, 0)], seg=10))
    return m


def helicopter_body():
    """The helicopter's cabin, boom, fins, mast and skids; rotors are models of their own."""
    m = Model()
    blue = (0.15, 0.35, 0.75)
    cab = [(-1.7, 0.45, 0.55, 0, 0.35), (-1.2, 1.05, 1.1, 0, 0.2), (0.0, 1.3, 1.4, 0, 0.05),
           (1.0, 1.2, 1.3, 0, -0.05), (1.6, 0.8, 0.9, 0, -0.15), (1.95, 0.2, 0.3, 0, -0.2)]
    m.add(blue, loft(cab, seg=12))
    m.add(GLASS, loft([(0.3, 1.0, 0.8, 0, 0.25), (1.1, 1.05, 0.9, 0, 0.05), (1.65, 0.75, 0.6, 0, -0.05),
                       (2.0, 0.2, 0.2, 0, -0.1)], seg=10))
    m.add(WHITE, loft([(t, rx * 1.01, ry * 0.15, cx, cy - ry * 0.45) for t, rx, ry, cx, cy in cab[1:5]], seg=12,
                      caps=False))
    # engine hump and mast
    m.add(DARK, box((0.9, 0.45, 1.6), (0, 1.35, -0.3)))
    m.add(STEEL, cylinder(0.13, 0.6, (0, 1.8, 0), seg=8))
    # tail boom, fins
    m.add(blue, tube((0, 0.4, -1.5), (0, 0.6, -5.6), 0.32, 0.14, seg=8))
    m.add(blue, extrude([(-5.0, 0.6), (-5.7, 0.6), (-6.0, 1.9), (-5.6, 1.9)], 0.1, axis="x"))
    m.add(WHITE, extrude([(-0.9, -4.4), (0.9, -4.4), (0.9, -4.9), (-0.9, -4.9)], 0.08, axis="y", offset=0.55))
    # skids on struts
    for sx in (-0.9, 0.9):
        m.add(DARK, loft([(-1.5, 0.07, 0.07, sx, -1.5), (1.5, 0.07, 0.07, sx, -1.5), (1.75, 0.06, 0.06, sx, -1.35)],
                         seg=6))
        for z in (-0.8, 0.8):
            m.add(DARK, tube((sx * 0.6, -0.9, z), (sx, -1.5, z), 0.05, seg=5))
    return m


def main_rotor():
    """Two blades, 9 m across, about y (the template sets two at right angles)."""
    m = Model()
    for sx in (-1, 1):
        m.add(DARK, extrude([(sx * 0.3, -0.17), (sx * 4.5, -0.14), (sx * 4.5, 0.17), (sx * 0.3, 0.17)], 0.05,
                            axis="y"))
        m.add(WHITE, box((0.3, 0.06, 0.34), (sx * 4.3, 0, 0)))
    m.add(STEEL, cylinder(0.25, 0.16, seg=10))
    return m


def tail_rotor():
    """Two blades in the yz plane, 1.6 m across, spinning about x."""
    m = Model()
    for sy in (-1, 1):
        m.add(DARK, box((0.04, 0.75, 0.16), (0, sy * 0.43, 0)))
        m.add(WHITE, box((0.05, 0.12, 0.17), (0, sy * 0.74, 0)))
    m.add(STEEL, cylinder(0.08, 0.16, seg=8, axis="x"))
    return m


# ------------------------------------------------------------------ traffic


def car(kind, paint):
    """A car on the ground at its origin, 2.0 x 1.5 x 4.4 like its collider, drawn at the
    body object's place (0.65 up)."""
    m = Model()
    lift = -0.65
    wheel_z = 1.4
    if kind == "sedan":
        side = [(-2.2, 0.2), (2.2, 0.2), (2.2, 0.75), (1.1, 0.95), (0.6, 1.45), (-1.0, 1.45), (-1.7, 1.0),
                (-2.2, 0.95)]
        glass = [(0.5, 1.0), (0.62, 1.4), (-0.95, 1.4), (-1.5, 1.0)]
    elif kind == "hatch":
        side = [(-2.0, 0.2), (2.1, 0.2), (2.1, 0.7), (1.2, 0.92), (0.6, 1.5), (-1.85, 1.5), (-2.0, 1.0)]
        glass = [(0.55, 1.0), (0.68, 1.45), (-1.75, 1.45), (-1.85, 1.0)]
    elif kind == "van":
        side = [(-2.2, 0.2), (2.2, 0.2), (2.2, 0.8), (1.75, 1.2), (1.4, 1.55), (-2.2, 1.55)]
        glass = [(1.25, 1.05), (1.42, 1.5), (0.6, 1.5), (0.6, 1.05)]
    else:  # pickup
        side = [(-2.2, 0.2), (2.2, 0.2), (2.2, 0.8), (1.3, 0.95), (0.9, 1.5), (-0.3, 1.5), (-0.3, 0.9),
                (-2.2, 0.9)]
        glass = [(0.8, 1.0), (0.92, 1.45), (-0.2, 1.45), (-0.2, 1.0)]
    body = extrude([(z, y + lift) for z, y in side], 1.9)
    m.add(paint, body)
    for sx in (-1, 1):
        m.add(GLASS, extrude([(z, y + lift) for z, y in glass], 0.02, offset=sx * 0.955))
    # windscreen and rear screen as slanted panels
    if kind != "van":
        z0, y0 = glass[0]
        z1, y1 = glass[1]
        m.add(GLASS, quad((-0.85, y0 + lift + 0.02, z0 + 0.03), (0.85, y0 + lift + 0.02, z0 + 0.03),
                          (0.85, y1 + lift + 0.02, z1 + 0.03), (-0.85, y1 + lift + 0.02, z1 + 0.03)))
    m.add(DARK, box((2.0, 0.2, 0.16), (0, 0.3 + lift, 2.2)))
    m.add(DARK, box((2.0, 0.2, 0.16), (0, 0.3 + lift, -2.2)))
    for sx in (-1, 1):
        m.add(LIGHT, quad((sx * 0.88, 0.55 + lift, 2.285), (sx * 0.52, 0.55 + lift, 2.285),
                          (sx * 0.52, 0.69 + lift, 2.285), (sx * 0.88, 0.69 + lift, 2.285)))
        m.add(TAIL, quad((sx * 0.9, 0.65 + lift, -2.285), (sx * 0.6, 0.65 + lift, -2.285),
                         (sx * 0.6, 0.79 + lift, -2.285), (sx * 0.9, 0.79 + lift, -2.285)))
        for z in (-wheel_z, wheel_z):
            m.add(RUBBER, cylinder(0.35, 0.28, (sx * 0.9, 0.35 + lift, z), seg=7, axis="x"))
    if kind == "pickup":
        m.add(DARK, box((1.7, 0.05, 1.8), (0, 0.88 + lift, -1.25)))
    if kind == "taxi":
        m.add(YELLOW, box((0.5, 0.18, 0.25), (0, 1.58 + lift, -0.2)))
    return m


# ------------------------------------------------------------------ scenery


def building(floors, wall, trim):
    """A unit block (1 x 1 x 1 on the ground) with `floors` window bands; the template
    scales it to the building's collider."""
    m = Model()
    m.add(wall, box((1, 1, 1), (0, 0.5, 0)))
    band = 0.55 / floors
    h, w = 0.506, 0.45  # a hair off the wall, a little short of the corners
    for k in range(floors):
        y0 = (k + 0.6) / (floors + 0.2) - band / 2
        y1 = y0 + band
        for sx, sz in ((0, 1), (0, -1), (1, 0), (-1, 0)):
            c = (sx * h, 0, sz * h)
            u = (sz * w, 0, -sx * w) if sx == 0 else (0, 0, sx * w)
            if sx == 0:
                u = (w * sz, 0, 0)
            m.add(GLASS, quad(add(c, (-u[0], y0, -u[2])), add(c, (u[0], y0, u[2])), add(c, (u[0], y1, u[2])),
                              add(c, (-u[0], y1, -u[2]))))
    m.add(trim, box((1.03, 0.02 if floors > 6 else 0.05, 1.03), (0, 1.0, 0)))
    m.add(DARK, box((0.5, 0.04, 0.02), (0, 0.04, 0.506)))  # the door
    return m


def tree(kind):
    """A tree 1 m tall on the ground at its origin, scaled by the template to its height.
    Few faces: a level holds hundreds."""
    m = Model()
    bark = (0.42, 0.28, 0.17)
    if kind == "pine":
        m.add(bark, tube((0, 0, 0), (0, 0.3, 0), 0.05, 0.04, seg=5, caps=False))
        for k, (y, r) in enumerate(((0.2, 0.3), (0.5, 0.22))):
            m.add((0.12, 0.38 - k * 0.04, 0.18), tube((0, y, 0), (0, y + 0.5 - k * 0.05, 0), r, 0.0, seg=7))
    elif kind == "round":
        m.add(bark, tube((0, 0, 0), (0, 0.5, 0), 0.06, 0.045, seg=5, caps=False))
        m.add((0.2, 0.5, 0.18), sphere((0.32, 0.3, 0.32), (0, 0.66, 0), seg=7, rings=4))
    else:  # birch: a tall pale trunk with a narrow crown
        m.add((0.9, 0.88, 0.82), tube((0, 0, 0), (0, 0.75, 0), 0.04, 0.03, seg=5, caps=False))
        m.add((0.45, 0.62, 0.2), sphere((0.2, 0.3, 0.2), (0, 0.7, 0), seg=7, rings=4))
    return m


def hangar():
    """28 x 12 x 22 on the ground with an arched roof and a big door facing +z."""
    m = Model()
    wall, roof = (0.72, 0.74, 0.78), (0.45, 0.5, 0.56)
    m.add(wall, box((28, 7, 22), (0, 3.5, 0)))
    arch = [(14 * math.cos(math.pi * i / 10), 7 + 5 * math.sin(math.pi * i / 10)) for i in range(11)]
    m.add(roof, extrude(arch, 22.2, axis="z"))
    m.add(DARK, box((20, 6.2, 0.1), (0, 3.1, 11.02)))
    for k in range(5):
        m.add(STEEL, box((0.12, 6.2, 0.12), (-8 + 4 * k, 3.1, 11.08)))
    m.add(YELLOW, box((28.1, 0.4, 22.1), (0, 7.0, 0)))
    return m


def tower():
    m = Model()
    m.add((0.72, 0.74, 0.78), cylinder(2.5, 18, (0, 9, 0), seg=12, top_radius=2.0))
    for k in range(4):
        m.add(DARK, box((0.6, 0.8, 0.1), (0, 4 + k * 3.5, 2.3)))
    return m


def tower_cab():
    """The control room on the tower, 7 x 3 x 7 centred on the cab object."""
    m = Model()
    m.add((0.3, 0.55, 0.7), cylinder(3.5, 0.6, (0, -1.2, 0), seg=8))
    m.add(GLASS, cylinder(3.6, 1.8, (0, 0.0, 0), seg=8, top_radius=3.9))
    m.add(WHITE, cylinder(4.0, 0.4, (0, 1.1, 0), seg=8))
    m.add(TAIL, cylinder(0.08, 1.5, (0, 2.0, 0), seg=5))
    return m


def runway_marks():
    """Markings on the 30 x 320 runway (laid on its top face, centred on the runway)."""
    m = Model()
    y = 0.025
    for end in (-1, 1):
        z = end * 150
        for k in range(8):  # threshold bars
            x = -12.6 + k * 3.6 + (1.2 if k >= 4 else 0)
            m.add(WHITE, box((1.8, 0.01, 24), (x * 0.9, y, z - end * 2)))
        for sx in (-1, 1):  # aiming points
            m.add(WHITE, box((3, 0.01, 30), (sx * 6, y, z - end * 60)))
        m.add(WHITE, box((30, 0.01, 1.5), (0, y, z + end * 9)))
    for sx in (-1, 1):  # edge lines
        m.add(WHITE, box((0.6, 0.01, 320), (sx * 14.2, y, 0)))
    return m


def heli_pad():
    """A 20 m pad: a dark disc with a yellow circle, the white "H" and edge lights."""
    m = Model()
    m.add((0.3, 0.3, 0.32), cylinder(10, 0.05, seg=24))
    m.add(YELLOW, flat_ring(7.2, 7.8, 0.03))
    m.add(WHITE, flat_ring(9.6, 10.0, 0.03))
    for x, z, w, d in ((-1.6, 0, 0.8, 6), (1.6, 0, 0.8, 6), (0, 0, 2.4, 0.8)):
        m.add(WHITE, box((w, 0.02, d), (x, 0.04, z)))
    for i in range(12):
        a = 2 * math.pi * i / 12
        m.add((0.2, 0.9, 0.3), box((0.3, 0.15, 0.3), (9.8 * math.cos(a), 0.08, 9.8 * math.sin(a))))
    return m


def flat_ring(r0, r1, y, seg=32):
    tris = []
    for i in range(seg):
        a0, a1 = 2 * math.pi * i / seg, 2 * math.pi * (i + 1) / seg
        p = [(r * math.cos(a), y, r * math.sin(a)) for a in (a0, a1) for r in (r0, r1)]
        tris += quad(p[0], p[1], p[3], p[2])
    return tris


def ramp():
    """The stunt ramp: the wedge of its colliders exactly (8 wide, 3 high at +z, 14 long,
    standing on the ground), with chevron stripes up the slope and rails along its sides."""
    m = Model()
    w, h, l = 8.0, 3.0, 14.0
    x, z = w / 2, l / 2
    bl, br, fl, fr, tl, tr = (-x, 0, -z), (x, 0, -z), (-x, 0, z), (x, 0, z), (-x, h, z), (x, h, z)
    orange = (0.95, 0.45, 0.12)
    m.add(orange, quad(bl, tl, tr, br))  # slope
    m.add(DARK, quad(bl, br, fr, fl) + [(bl, fl, tl), (br, tr, fr)] + quad(fl, fr, tr, tl))
    slope = math.atan2(h, l)

    def on_slope(px, t, lift=0.015):
        """A point at across px, t metres up the slope from its foot."""
        zz = -z + t * math.cos(slope)
        yy = t * math.sin(slope)
        return (px, yy + lift * math.cos(slope), zz - lift * math.sin(slope))

    run = math.hypot(h, l)
    for k in range(5):
        t0 = 1.5 + k * 2.6
        for side in (-1, 1):
            a = on_slope(0, t0 + 1.0)
            b = on_slope(side * 3.4, t0)
            c = on_slope(side * 3.4, t0 + 0.7)
            d = on_slope(0, t0 + 1.7)
            m.add(YELLOW if k % 2 == 0 else WHITE, quad(a, b, c, d) if side > 0 else quad(a, d, c, b))
    for side in (-1, 1):
        m.add(WHITE, [(on_slope(side * 3.85, 0.2, 0.02), on_slope(side * 3.65, 0.2, 0.02),
                       on_slope(side * 3.65, run - 0.2, 0.02)),
                      (on_slope(side * 3.85, 0.2, 0.02), on_slope(side * 3.65, run - 0.2, 0.02),
                       on_slope(side * 3.85, run - 0.2, 0.02))])
    return m


def coin():
    """A coin around the y axis like the cylinder it replaces: 1 m across, 0.12 thick, a
    darker rim round a bright face and a raised diamond on each face. Kept as light as the
    cylinder it replaces: a level holds nine hundred."""
    m = Model()
    gold, deep = (1.0, 0.82, 0.1), (0.8, 0.55, 0.05)
    seg = 10
    rim = ring_points((0, 0, 0), (1, 0, 0), (0, 0, 1), 0.5, 0.5, seg)
    for i in range(seg):
        a, b = rim[i], rim[(i + 1) % seg]
        m.add(deep, quad(add(a, (0, -0.06, 0)), add(b, (0, -0.06, 0)), add(b, (0, 0.06, 0)), add(a, (0, 0.06, 0))))
        m.add(gold, [((0, 0.06, 0), add(b, (0, 0.06, 0)), add(a, (0, 0.06, 0))),
                     ((0, -0.06, 0), add(a, (0, -0.06, 0)), add(b, (0, -0.06, 0)))])
    m.add((1.0, 0.95, 0.55), turn(box((0.3, 0.15, 0.3)), rot_y, 45))
    return m


def coin_sparks():
    """What a taken coin leaves where it stood: five small sparks around it, in one model so a
    level's hundreds of coins carry one hidden object each for it rather than six."""
    m = Model()
    for k in range(5):
        c = (math.cos(k * 1.2566) * 0.9, 0.3 * (k % 2), math.sin(k * 1.2566) * 0.9)
        m.add((1.0, 0.95, 0.5), sphere((0.125, 0.125, 0.125), center=c, seg=8, rings=5))
    return m


def ring_model():
    """A checkpoint ring in the xy plane, outer diameter 2, tube radius 0.1, in bands that
    the ring's colour tints."""
    m = Model()
    n = 12
    for k in range(n):
        tris = torus(0.9, 0.1, seg=2, tube_seg=6, axis="z", arc=(k / n, (k + 1) / n))
        m.add((1.0, 1.0, 1.0) if k % 2 == 0 else (0.72, 0.72, 0.72), tris)
    for k in range(4):
        a = 2 * math.pi * k / 4 + math.pi / 4
        m.add((1.0, 1.0, 1.0), box((0.16, 0.16, 0.28), (0.9 * math.cos(a), 0.9 * math.sin(a), 0)))
    return m


def water_waves():
    """Light wave crests across a unit pond, kept inside its edges as they drift."""
    m = Model()
    for k in range(9):
        z = -0.4 + k * 0.1
        for j in range(3):
            x0 = -0.42 + j * 0.3 + (0.07 if k % 2 else 0)
            m.add((0.55, 0.75, 0.95), box((0.18, 0.002, 0.012), (x0 + 0.09, 0, z)))
    return m


def start_pad():
    """The start grid: a white pad with a chequered line along its front edge."""
    m = Model()
    m.add(WHITE, box((9, 0.04, 4)))
    for k in range(18):
        for row in (0, 1):
            if (k + row) % 2 == 0:
                m.add(BLACK, box((0.5, 0.045, 0.25), (-4.25 + k * 0.5, 0, 1.625 + row * 0.25)))
    return m


def arrow():
    """A pointer along +y (the template turns it forward): a flat arrow in two crossed
    planes, so it reads as an arrow from behind and from the side, never as a disc. White
    and grey, tinted by its renderer's colour."""
    m = Model()
    outline = [(-0.16, -0.7), (0.16, -0.7), (0.16, 0.05), (0.42, 0.05), (0.0, 0.7), (-0.42, 0.05), (-0.16, 0.05)]
    m.add((1.0, 1.0, 1.0), extrude([(x, y) for x, y in outline], 0.12, axis="z"))
    m.add((0.75, 0.75, 0.75), extrude([(x * 0.8, y) for x, y in outline], 0.1, axis="x"))
    return m


# ------------------------------------------------------------------ icons


def write_png(path, size, pixel):
    """An RGBA picture from pixel(x, y) -> (r, g, b, a) in 0..1, four samples a pixel."""
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            acc = [0.0] * 4
            for sx in (0.25, 0.75):
                for sy in (0.25, 0.75):
                    r, g, b, a = pixel((x + sx) / size, (y + sy) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / 4
            rows += bytes(int(round(255 * (c / acc[3] if acc[3] else 0))) for c in acc[:3])
            rows.append(int(round(255 * alpha)))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coin_icon(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.46:
        return (0, 0, 0, 0)
    if d > 0.38:
        return (0.85, 0.6, 0.05, 1)
    # a five-pointed star in the middle
    a = math.atan2(v - 0.5, u - 0.5) + math.pi / 2
    k = (a / (2 * math.pi / 5)) % 1
    edge = 0.13 + 0.13 * abs(k - 0.5) * 2
    return (1.0, 0.95, 0.55, 1) if d < edge else (1.0, 0.8, 0.1, 1)


def ring_icon(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    if 0.3 < d < 0.45:
        light = 0.75 + 0.25 * (v < 0.5)
        return (0.15 * light, 0.85 * light, 0.95 * light, 1)
    return (0, 0, 0, 0)


ICONS = {"icon_cash": coin_icon, "icon_ring": ring_icon}


# ------------------------------------------------------------------ the list

CAR_PAINTS = {"sedan": (0.85, 0.15, 0.15), "hatch": (0.2, 0.45, 0.85), "van": (0.92, 0.92, 0.9),
              "pickup": (0.3, 0.55, 0.3), "taxi": (0.98, 0.78, 0.1)}


def models():
    out = {}
    for i, look in enumerate(BIKES):
        out["bike%d_body" % i] = bike_body(look)
        out["bike%d_wheel" % i] = wheel(look, 0.22)
        out["bike%d_rider" % i] = rider(look)
        out["bike%d_helmet" % i] = helmet(look)
    out["tutorial_bike_body"] = bike_body(TUTORIAL)
    out["tutorial_bike_wheel"] = wheel(TUTORIAL, 0.22)
    out["tutorial_bike_rider"] = rider(TUTORIAL)
    out["tutorial_bike_helmet"] = helmet(TUTORIAL)
    out["wing_left"] = wing_piece(-1)
    out["wing_right"] = wing_piece(1)
    out["rotor_piece"] = rotor_piece()
    out["jet"] = jet()
    out["jet_glow"] = jet_glow()
    out["propeller_plane"] = propeller_plane()
    out["propeller"] = propeller()
    out["helicopter"] = helicopter_body()
    out["main_rotor"] = main_rotor()
    out["tail_rotor"] = tail_rotor()
    for kind, paint in CAR_PAINTS.items():
        out["car_" + kind] = car("sedan" if kind == "taxi" else kind, paint)
        if kind == "taxi":
            out["car_taxi"].add(YELLOW, box((0.5, 0.18, 0.25), (0, 0.93, -0.2)))
    for name, floors, wall, trim in (("building_low", 3, (0.8, 0.6, 0.5), WHITE),
                                     ("building_mid", 5, (0.75, 0.72, 0.66), DARK),
                                     ("building_office", 8, (0.6, 0.64, 0.7), WHITE),
                                     ("building_tower", 16, (0.55, 0.55, 0.6), DARK)):
        out[name] = building(floors, wall, trim)
    for kind in ("pine", "round", "birch"):
        out["tree_" + kind] = tree(kind)
    out["hangar"] = hangar()
    out["tower"] = tower()
    out["tower_cab"] = tower_cab()
    out["runway_marks"] = runway_marks()
    out["heli_pad"] = heli_pad()
    out["ramp"] = ramp()
    out["coin"] = coin()
    out["coin_sparks"] = coin_sparks()
    out["ring"] = ring_model()
    out["water_waves"] = water_waves()
    out["start_pad"] = start_pad()
    out["arrow"] = arrow()
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    wanted = set(sys.argv[1:])
    total = 0
    for name, m in models().items():
        if wanted and name not in wanted:
            continue
        m.parts = {k: v for k, v in m.parts.items() if v}
        m.write(name)
        total += m.triangles()
        lo, hi = m.bounds()
        print("%-22s %5d triangles  [%s .. %s]" % (name, m.triangles(), " ".join("%.2f" % v for v in lo),
                                                    " ".join("%.2f" % v for v in hi)))
    print("%d triangles in all" % total)
    sprites = os.path.join(ROOT, "assets", "sprites")
    for name, pixel in ICONS.items():
        if not wanted or name in wanted:
            write_png(os.path.join(sprites, name + ".png"), 64, pixel)
            print("%-22s sprite" % name)


if __name__ == "__main__":
    main()
