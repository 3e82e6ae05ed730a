#!/usr/bin/env bash
# Frame rate of a level in flight at 1280x720 on Mesa's software renderer, and what the
# world and UI passes cost. Starts its own Xvfb (stopped by PID) when there is no display.
# Usage: bench/window_bench.sh [BUILD_DIR] [QUALITY 0..2]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
quality=${2:-2}
tmp=$(mktemp -d)
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
fi
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
cat > "$tmp/script" <<SCRIPT
until-scene "Main Menu" 20
setpref Graphics $quality
setpref SelectedMode 2
setpref SelectedVehicleIndex 0
setpref PartAttached 0
setpref selectedLevelNumber 1
call LoadingManager.LoadLevel "Game Play"
until-scene "Game Play" 30
until path:Canvas/InstructionPanel/OKButton interactable true 15
press CareerMode.cancelInstructionPanel
teleport path:Vehicles/Bike0 0 0.6 0
wait-log "Arrow--->>AirArrow" 15
frames 60
drawstats 300
SCRIPT
"$build/skyshift" --data-dir "$tmp/data" --window-size 1280x720 --script "$tmp/script" | grep -E "^drawstats|^error: (no |timeout|unknown|cannot)" || true
echo "(quality $quality; fps counts the whole frame: game update, world, UI and presenting)"
