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
script=$(mktemp)
trap 'rm -rf "$data" "$script"' EXIT

menu='until-scene "Main Menu"\nseconds 300\n'
level='until-scene "Main Menu" 20\nsetpref Tutorial 1\nsetpref SelectedMode 2\nsetpref SelectedVehicleIndex 0\nsetpref PartAttached 0\nsetpref selectedLevelNumber 1\ncall LoadingManager.LoadLevel "Game Play"\nuntil-scene "Game Play" 30\nuntil path:Canvas/InstructionPanel/OKButton interactable true 15\nclick path:Canvas/InstructionPanel/OKButton\nautopilot on\nseconds 300\n'
run() {
    local label=$1 bin=$2 seconds=$4 out
    rm -rf "${data:?}"/*
    # A file, not a pipe: node reads the script through its own file calls.
    printf '%b' "$3" >"$script"
    out=$( { /usr/bin/time -f '%e %U %M' "$bin" --headless --data-dir "$data" --script "$script" >/dev/null; } 2>&1 | tail -n 1)
    read -r wall user rss <<< "$out"
    awk -v l="$label" -v w="$wall" -v u="$user" -v r="$rss" -v s="$seconds" 'BEGIN {
        printf "%-34s wall %6.2f s  cpu %6.2f s  peak %7.1f MiB  %7.0f frames/s\n", l, w, u, r / 1024, (w > 0) ? s * 60 / w : 0 }'
}
# Frames counted: 300 s at the driver's 1/60 s step, plus the few seconds of start-up.
run "native: main menu, 300 s" "$native" "$menu" 305
run "web under node: main menu, 300 s" "$web" "$menu" 305
run "native: career level 1, 300 s" "$native" "$level" 306
run "web under node: career level 1, 300 s" "$web" "$level" 306
