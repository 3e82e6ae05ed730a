#!/usr/bin/env bash
# Frame rate of career level 1 in flight at 1280x720 on Mesa's software renderer, and what
# the world and UI passes cost, at each quality level. Several builds are measured in one
# run, interleaved per round, so a busy machine weighs on all of them alike.
# Starts its own Xvfb (stopped by PID) when there is no display.
# Usage: bench/window_bench.sh [BUILD_DIR ...]   (default: build)
# Environment: QUALITIES="0 1 2", ROUNDS=1, CORES=0-3 (taskset list), FRAMES=300.
set -euo pipefail
cd "$(dirname "$0")/.."
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build)
qualities=${QUALITIES:-0 1 2}
rounds=${ROUNDS:-1}
cores=${CORES:-0-3}
frames=${FRAMES:-300}
tmp=$(mktemp -d)
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    # Started at a number of its own, so runs side by side seldom meet on one display.
    for n in $(seq $((300 + $$ % 400)) 799); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
fi
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=4

# The quality goes straight to the renderer with the driver's `quality` command; a build
# without it (an older one measured beside) gets it through the settings screen's check,
# which reads the stored "Graphics" as the settings screen does.
script_for() {
    local bin=$1 q=$2 set_quality
    if "$bin" --help 2>/dev/null | grep -q "^ *quality "; then
        set_quality="quality $q"
    else
        set_quality="call GameSettingsManager.CheckSettings"
    fi
    cat <<SCRIPT
until-scene "Main Menu" 20
setpref Graphics $q
$set_quality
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
drawstats $frames
SCRIPT
}

printf "%-28s %-7s %s\n" build quality result
for ((r = 0; r < rounds; ++r)); do
    for q in $qualities; do
        for b in "${builds[@]}"; do
            script_for "$b/skyshift" "$q" > "$tmp/script"
            out=$(taskset -c "$cores" "$b/skyshift" --data-dir "$tmp/data-$r-$q-${b//\//_}" --window-size 1280x720 \
                --script "$tmp/script" | grep -E "^drawstats|^error: (no |timeout|unknown|cannot)" || true)
            [ -n "$out" ] || out="no figure"
            while IFS= read -r line; do printf "%-28s %-7s %s\n" "$b" "$q" "$line"; done <<< "$out"
        done
    done
done
echo "(LP_NUM_THREADS=4 on cores $cores; fps counts the whole frame: game update, world, UI and presenting)"
