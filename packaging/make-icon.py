#!/usr/bin/env python3
"""Draws the game's 256x256 icon (a ring in the sky, a jet climbing through it) as a PNG.

Run once after changing the drawing: python3 packaging/make-icon.py packaging/com.skyshift.stunts.png
"""
import math
import struct
import sys
import zlib

SIZE = 256


def inside_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def pixel(x, y):
    cx, cy = x - SIZE / 2, y - SIZE / 2
    r = math.hypot(cx, cy)
    if r > 124:  # round tile, transparent corners
        return (0, 0, 0, 0)
    t = y / SIZE
    sky = (int(40 + 90 * t), int(110 + 90 * t), int(220 - 20 * t), 255)
    if 84 <= r <= 100:  # the ring
        return (250, 196, 40, 255)
    # the jet: a dart pointing up and to the right, wings swept back
    nose, tail_l, tail_r = (188, 62), (70, 150), (112, 194)
    if inside_triangle(x, y, nose, tail_l, (128, 128)) or inside_triangle(x, y, nose, (128, 128), tail_r):
        return (245, 245, 250, 255)
    if y > 200:  # ground
        return (70, 150, 70, 255)
    return sky


def png(path):
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            raw.extend(pixel(x + 0.5, y + 0.5))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    png(sys.argv[1] if len(sys.argv) > 1 else "skyshift.png")
