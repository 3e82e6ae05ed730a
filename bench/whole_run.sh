#!/usr/bin/env bash
# Whole-run figures: wall time, CPU time and peak memory of headless runs of the game,
# the start-up to the main menu and a minute of the main menu, frames per second of
# simulated time. Usage: bench/whole_run.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
bin="$build/skyshift"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

run() {
    local label=$1 script=$2 seconds=$3
    local out
    out=$( { /usr/bin/time -f '%e %U %M' "$bin" --headless --data-dir "$data" --script <(printf '%b' "$script") >/dev/null; } 2>&1 | tail -n 1)
    read -r wall user rss <<< "$out"
    awk -v l="$label" -v w="$wall" -v u="$user" -v r="$rss" -v s="$seconds" 'BEGIN {
        fps = (w > 0) ? (s * 60) / w : 0;
        printf "%-28s wall %6.2f s  cpu %6.2f s  peak %7.1f MiB  %8.0f frames/s\n", l, w, u, r / 1024, fps }'
}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)"; exit 1; }
run "start-up to main menu" 'until-scene "Main Menu"\n' 5
run "main menu, 60 s of play" 'until-scene "Main Menu"\nseconds 60\n' 65
