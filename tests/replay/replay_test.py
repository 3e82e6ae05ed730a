#!/usr/bin/env python3
"""Records career level 1 by autopilot (journeys/replay_career_ride.journey), replays the
recording headless and expects the journey's hash; rides the level again and expects the
best run's ghost where the bike is (the same autopilot ride); then refuses damaged and
foreign recordings, each with one line that says why.
Usage: replay_test.py SKYSHIFT_BINARY"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
JOURNEY = os.path.join(HERE, "..", "journeys", "replay_career_ride.journey")


def fnv(data):
    h = 1469598103934665603
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def resealed(text):
    """The text with its end line made to match again (a damage the checksum cannot see)."""
    body = text[: text.rindex("\nend ") + 1]
    return body + "end %016x\n" % fnv(body.encode())


def run(args):
    p = subprocess.run(args, capture_output=True, text=True, timeout=600)
    return p.returncode, p.stdout, p.stderr


def main():
    binary = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="skyshift-replay-test.") as tmp:
        data = os.path.join(tmp, "data")
        rc, out, err = run([binary, "--headless", "--data-dir", data, "--script", JOURNEY])
        recorded = re.findall(r"^hash ([0-9a-f]{16})$", out, re.M)
        if rc != 0 or len(recorded) != 1:
            print(out[-4000:], err[-2000:])
            print("FAIL: the recording journey ended with", rc)
            return 1
        for name in ("recent-1.replay", "best-level-01.replay"):
            rc, out, err = run([binary, "--replay", os.path.join(data, "replays", name)])
            replayed = re.findall(r"^hash ([0-9a-f]{16})$", out, re.M)
            print("replay %s: exit %d, %s (recorded %s)" % (name, rc, replayed, recorded[0]))
            if rc != 0 or replayed != recorded:
                failures.append("%s replays to %s, exit %d: %s" % (name, replayed, rc, err.strip()))

        with open(os.path.join(data, "replays", "recent-1.replay")) as f:
            good = f.read()

        # Ridden again with the best run along as a ghost: a picture only, the same ride.
        with open(JOURNEY) as f:
            ride = [line for line in f if "best run of level" not in line]  # not better this time
        again_script = os.path.join(tmp, "again.journey")
        with open(again_script, "w") as f:
            f.writelines(ride)
        rc, out, err = run([binary, "--headless", "--data-dir", data, "--script", again_script])
        again = re.findall(r"^hash ([0-9a-f]{16})$", out, re.M)
        print("the ride again with its ghost: %s" % again)
        if rc != 0 or again != recorded or "Ghost: the best run of level 1" not in out:
            failures.append("with the ghost along the ride hashes to %s, exit %d" % (again, rc))

        # The same ride again: its ghost goes where the bike goes, to within the interpolation.
        script = os.path.join(tmp, "ghost.script")
        with open(script, "w") as f:
            f.write("""until-scene "Main Menu" 10
call LoadingManager.LoadLevel "Game Play"
until-scene "Game Play" 30
until path:Canvas/InstructionPanel/OKButton interactable true 10
press CareerMode.cancelInstructionPanel
autopilot on
seconds 6
dump comp:MotorbikeController
dump path:ReplayGhost
""")
        rc, out, err = run([binary, "--headless", "--data-dir", data, "--script", script])
        dumps = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
        if rc != 0 or len(dumps) != 2:
            failures.append("ghost ride: exit %d, %d dumps" % (rc, len(dumps)))
        else:
            gap = math.dist(dumps[0]["position"], dumps[1]["position"])
            print("ghost ride: the ghost is %.3f m from the bike" % gap)
            if gap > 0.3:
                failures.append("the ghost is %.3f m from the bike it recorded" % gap)
        # Rides left mid-way are kept too, newest first, five at most; the best run stays.
        for _ in range(3):
            run([binary, "--headless", "--data-dir", data, "--script", script])
        folder = sorted(os.listdir(os.path.join(data, "replays")))
        stops = []
        for n in range(1, 6):
            with open(os.path.join(data, "replays", "recent-%d.replay" % n)) as f:
                stops.append(re.search(r"^stop (\w+)$", f.read(), re.M).group(1))
        print("kept:", folder, stops)
        if folder != ["best-level-01.replay"] + ["recent-%d.replay" % n for n in range(1, 6)] or stops != [
            "left", "left", "left", "left", "complete"
        ]:
            failures.append("kept %s with stops %s" % (folder, stops))
        with open(os.path.join(data, "replays", "best-level-01.replay")) as f:
            if f.read() != good:
                failures.append("the best run was replaced by a ride that was not better")

        cases = [
            ("truncated", good[: len(good) // 2], "truncated"),
            ("another version", re.sub(r"^game .*$", "game 0.0.1-other", good, count=1, flags=re.M),
             "recorded by version 0.0.1-other"),
            ("garbage header", "MZ\x90garbage\n" + good, "not a replay"),
            ("changed byte", good.replace("\nlevel 1\n", "\nlevel 2\n", 1), "checksum does not match"),
            ("run length 0", resealed(re.sub(r"^dt \d+ ", "dt 0 ", good, count=1, flags=re.M)),
             "is not a whole number from 1"),
            ("run length past the frames", resealed(re.sub(r"^dt \d+ ", "dt 99999 ", good, count=1, flags=re.M)),
             "goes past the"),
            ("throttle out of range", resealed(re.sub(r"^c (\d+) \S+ ", r"c \1 7 ", good, count=1, flags=re.M)),
             "is not a number from 0 to 1"),
        ]
        for name, text, why in cases:
            path = os.path.join(tmp, "case.replay")
            with open(path, "w", encoding="latin-1") as f:
                f.write(text)
            rc, out, err = run([binary, "--replay", path])
            lines = err.strip().splitlines()
            print("%s: exit %d: %s" % (name, rc, err.strip()))
            if rc != 2 or len(lines) != 1 or why not in lines[0] or "refused" not in lines[0] or "hash" in out:
                failures.append("%s: exit %d, stderr %r" % (name, rc, err))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
