#!/usr/bin/env bash
# Frames per second of the same headless runs in the desktop build and in the browser
# build under node, one after the other on this machine: the main menu, and career level 1
# ridden by the autopilot. Wall time, CPU time and peak memory beside them.
# Usage: bench/web_vs_native.sh [BUILD_DIR] [WEB_BUILD_DIR]   (after scripts/web.sh build)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}/skyshift
web=${2:-build-web}/skyshift-node
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)"; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

menu='until-scene "Main Menu"\nseconds 60\n'
level='until-scene "Main Menu" 20\nsetpref Tutorial 1\nsetpref SelectedMode 2\nsetpref SelectedVehicleIndex 0\nsetpref PartAttached 0\nsetpref selectedLevelNumber 1\ncall LoadingManager.LoadLevel "Game Play"\nuntil-scene "Game Play" 30\nuntil path:Canvas/InstructionPanel/OKButton interactable true 15\nclick path:Canvas/InstructionPanel/OKButton\nautopilot on\nseconds 60\n'
run() {
    local label=$1 bin=$2 script=$3 seconds=$4 out
    rm -rf "${data:?}"/*
    out=$( { /usr/bin/time -f '%e %U %M' "$bin" --headless --data-dir "$data" --script <(printf '%b' "$script") >/dev/null; } 2>&1 | tail -n 1)
    read -r wall user rss <<< "$out"
    awk -v l="$label" -v w="$wall" -v u="$user" -v r="$rss" -v s="$seconds" 'BEGIN {
        printf "%-34s wall %6.2f s  cpu %6.2f s  peak %7.1f MiB  %7.0f frames/s\n", l, w, u, r / 1024, (w > 0) ? s * 60 / w : 0 }'
}
# Frames counted: 60 s at the driver's 1/60 s step, plus the few seconds of start-up.
run "native: main menu, 60 s" "$native" "$menu" 65
run "web under node: main menu, 60 s" "$web" "$menu" 65
run "native: career level 1, 60 s" "$native" "$level" 66
run "web under node: career level 1, 60 s" "$web" "$level" 66
