#!/usr/bin/env python3
"""The level files' reader: a broken or misnumbered file stops the generator with a message
that names the file and the field, and a level file's fields reach the scene."""
import json
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

from scenelib import game_play  # noqa: E402
from scenelib.levels import LevelFileError, Levels  # noqa: E402

LEVELS = os.path.join(ROOT, "assets", "levels")


class LevelFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        for f in os.listdir(LEVELS):
            shutil.copy(os.path.join(LEVELS, f), self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def edit(self, name, change):
        path = os.path.join(self.dir, name)
        with open(path) as f:
            doc = json.load(f)
        change(doc)
        with open(path, "w") as f:
            json.dump(doc, f)

    def test_broken_files_name_file_and_field(self):
        cases = [
            ("02.json", lambda d: d.pop("road"), "02.json: missing \"road\""),
            ("03.json", lambda d: d["road"].pop("bearing"), "\"bearing\""),
            ("04.json", lambda d: d["rings"].update(moves="far"), "\"moves\" must be a list"),
            ("05.json", lambda d: d["ramps"].append({"where": 0.5}), "missing \"at\""),
            ("tutorial.json", lambda d: d["rings"].pop("berth"), "tutorial.json rings: missing \"berth\""),
        ]
        for name, change, message in cases:
            with self.subTest(name=name, message=message):
                self.setUp()
                self.edit(name, change)
                with self.assertRaises(LevelFileError) as e:
                    Levels(self.dir)
                self.assertIn(message, str(e.exception))

    def test_numbering_has_no_gaps(self):
        os.remove(os.path.join(self.dir, "07.json"))
        with self.assertRaisesRegex(LevelFileError, "without gaps"):
            Levels(self.dir)

    def test_a_moved_ramp_moves_in_the_scene(self):
        def ramp_of_level_one(folder):
            w = game_play.build_world(Levels(folder))[0]
            return next(r["position"] for r in w.ramps if r["name"] == "L1Ramp1")

        before = ramp_of_level_one(self.dir)
        self.edit("01.json", lambda d: d["ramps"][0].update(at=0.6))
        after = ramp_of_level_one(self.dir)
        self.assertGreater(abs(after[0] - before[0]) + abs(after[2] - before[2]), 30)


if __name__ == "__main__":
    unittest.main()
