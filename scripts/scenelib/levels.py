"""The level files: each career level's layout (NN.json, numbered from 01), the tutorial's
(tutorial.json) and the free mode's loop and spawn points (free.json).

Which aircraft flies a level is the game's rule, not the layout's: a course only says how
wide a berth (its aircraft's turning circle) scenery keeps off its ideal line.
"""
import glob
import os
import re

from .build import read_json


class LevelFileError(Exception):
    pass


def _need(doc, key, where, kind=None):
    if key not in doc:
        raise LevelFileError("%s: missing \"%s\"" % (where, key))
    v = doc[key]
    if kind is not None and not isinstance(v, kind):
        raise LevelFileError("%s: \"%s\" must be a %s" % (where, key, kind.__name__ if isinstance(kind, type)
                                                          else "number"))
    return v


NUM = (int, float)


def _road(doc, where):
    r = _need(doc, "road", where, dict)
    bends = [(_need(b, "at", where + " bend", NUM), _need(b, "offset", where + " bend", NUM))
             for b in r.get("bends", [])]
    return (_need(r, "bearing", where + " road", NUM), _need(r, "distance", where + " road", NUM), bends)


def _rings(doc, where):
    r = _need(doc, "rings", where, dict)
    moves = [(_need(m, "distance", where + " move", NUM), m.get("turn", 0), m.get("climb", 0))
             for m in _need(r, "moves", where + " rings", list)]
    return {"course": (_need(r, "radius", where + " rings", NUM), _need(r, "height", where + " rings", NUM), moves),
            "berth": float(_need(r, "berth", where + " rings", NUM)),
            "lakeUnder": list(r.get("lakeUnder", [])), "towersBeside": list(r.get("towersBeside", []))}


class Level:
    def __init__(self, doc, where):
        self.where = where
        self.road = _road(doc, where)
        self.ramps = [_need(x, "at", where + " ramp", NUM) for x in doc.get("ramps", [])]
        self.coins = [dict(x) for x in doc.get("coins", [])]
        self.traffic = [(_need(x, "at", where + " car", NUM), _need(x, "side", where + " car", NUM))
                        for x in doc.get("traffic", [])]
        self.ponds = [tuple(_need(x, k, where + " pond", NUM) for k in ("at", "side", "length", "width"))
                      for x in doc.get("ponds", [])]
        rings = _rings(doc, where)
        self.course, self.berth = rings["course"], rings["berth"]
        self.lake_under, self.towers_beside = rings["lakeUnder"], rings["towersBeside"]


class Levels:
    def __init__(self, folder):
        files = sorted(f for f in glob.glob(os.path.join(folder, "*.json"))
                       if re.fullmatch(r"\d\d\.json", os.path.basename(f)))
        numbers = [int(os.path.basename(f)[:2]) for f in files]
        if numbers != list(range(1, len(files) + 1)):
            raise LevelFileError("%s: career level files must be numbered 01, 02, ... without gaps (found %s)"
                                 % (folder, numbers))
        self.career = [Level(read_json(f), f) for f in files]
        self.tutorial = Level(read_json(os.path.join(folder, "tutorial.json")), "tutorial.json")
        free = read_json(os.path.join(folder, "free.json"))
        self.loop = _need(free, "loop", "free.json", dict)
        self.spawns = _need(free, "spawns", "free.json", list)
