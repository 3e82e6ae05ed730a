#!/usr/bin/env python3
"""Regenerates every generated scene and template into a temporary folder and compares
them with the files under assets/: a generated file edited by hand, or sources changed
without regenerating, fails here.

    python3 tests/scenes/check_generated.py
"""
import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
# Every template is generated; of the scenes only these are kept by hand.
HAND_KEPT = {"scenes/start.json"}


def main():
    with tempfile.TemporaryDirectory() as tmp:
        run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "gen_scenes.py"), "--out", tmp],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("FAIL: the generator failed")
            return 1
        fresh = set()
        for d, _, files in os.walk(tmp):
            for f in files:
                fresh.add(os.path.relpath(os.path.join(d, f), tmp))
        faults = []
        for rel in sorted(fresh):
            kept = os.path.join(ASSETS, rel)
            with open(os.path.join(tmp, rel), encoding="utf-8") as f:
                new = f.read().splitlines(keepends=True)
            if not os.path.exists(kept):
                faults.append("%s: generated but not checked in" % rel)
                continue
            with open(kept, encoding="utf-8") as f:
                old = f.read().splitlines(keepends=True)
            if old != new:
                diff = list(difflib.unified_diff(old, new, "assets/" + rel, "regenerated", n=1))
                faults.append("%s differs from what the generator writes:\n%s" % (rel, "".join(diff[:40])))
        for sub in ("scenes", "templates"):
            for f in sorted(os.listdir(os.path.join(ASSETS, sub))):
                rel = sub + "/" + f
                if f.endswith(".json") and rel not in fresh and rel not in HAND_KEPT:
                    faults.append("%s: no generator writes it (left over?)" % rel)
    for f in faults:
        print("FAIL: " + f)
    if faults:
        print("Regenerate with: python3 scripts/gen_scenes.py")
        return 1
    print("generated files match their sources (%d files)" % len(fresh))
    return 0


if __name__ == "__main__":
    sys.exit(main())
