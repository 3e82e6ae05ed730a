#!/usr/bin/env python3
"""Writes every generated scene and template from its sources.

    python3 scripts/gen_scenes.py [--out DIR] [--maps DIR]

Sources: the builders and generators in scripts/scenelib, the level files in assets/levels
and the hand-kept parts in scripts/scene_parts. Files go under DIR with the same relative
paths as under assets/ (default: assets/). Nothing already written is read back, so the
result does not depend on what DIR held before or on the order of earlier runs. --maps
also draws a top-down map of each level there (PNG; not assets, not checked in).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scenelib import game_play, maps, menus, takeoff  # noqa: E402
from scenelib.build import Output  # noqa: E402
from scenelib.levels import LevelFileError, Levels  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ASSETS, help="folder to write under (default: assets/)")
    ap.add_argument("--maps", help="also draw a top-down map of each level (PNG) into this folder")
    args = ap.parse_args()
    try:
        levels = Levels(os.path.join(ASSETS, "levels"))
    except (LevelFileError, ValueError) as e:
        print("gen_scenes: bad level file: %s" % e, file=sys.stderr)
        return 1
    out = Output(args.out)
    takeoff.templates(out)
    game_play.generate(out, levels)
    menus.generate(out, levels)
    print("gen_scenes: wrote %d files under %s" % (len(out.written), args.out))
    if args.maps:
        print("gen_scenes: drew %d maps under %s" % (len(maps.draw(args.maps, levels)), args.maps))
    return 0


if __name__ == "__main__":
    sys.exit(main())
