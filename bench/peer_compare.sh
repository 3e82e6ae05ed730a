#!/usr/bin/env bash
# Runs the peer's scenarios on the Godot 3.2 runtimes and on this engine
# (bench/peer_scenarios), interleaved: each round runs every case once on each side, ours
# and the peer's back to back, on the same pinned cores. Prints per case the median over the
# rounds of ns per object per frame with its spread (min-max), the ratio (peer / ours, above
# 1: ours is ahead), and each side's median and worst frame.
#
#   bench/peer_compare.sh [BUILD_DIR]              # default build dir: build
#   ROUNDS=5 CPUS=4-7 bench/peer_compare.sh        # rounds (at least 3) and cores to pin
#   RUNTIMES="server runner" bench/peer_compare.sh # the peer's debug server and release runtime
#   PEER=/path/to/peers/godot bench/peer_compare.sh
#
# The peer's runtimes are Debian's godot3-server (debug build, headless) and godot3-runner
# (release build; runs under an Xvfb this script starts and stops by its PID, drawing
# nothing). SKYSHIFT_PEER_BENCH=1 scripts/install-deps.sh installs them. The peer's frame
# times come from a copy of its script that also reads the clock at each frame's start (one
# call a frame, next to its own).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
bin="$build/bench/peer_scenarios"
# The shared folder sits beside the checkout (main) or one level further up (a worktree).
peer=${PEER:-}
if [ -z "$peer" ]; then
    for p in "$here/../../shared/peers/godot" "$here/../../../shared/peers/godot"; do
        [ -d "$p/project" ] && { peer=$p; break; }
    done
fi
rounds=${ROUNDS:-3}
[ "$rounds" -ge 3 ] || rounds=3
cpus=${CPUS:-2-5}
runtimes=${RUNTIMES:-server runner}
[ -x "$bin" ] || { echo "no $bin: build the benchmarks first (ninja -C $build peer_scenarios)" >&2; exit 2; }
pin=(taskset -c "$cpus")
command -v taskset >/dev/null || pin=()

# case label, peer scenario, N, peer physics engine ("" for its default, Bullet)
cases=(
    "update:10000|update|10000|"
    "timers:10000|timers|10000|"
    "tweens:10000|tweens|10000|"
    "triggers:1000|triggers|1000|"
    "triggers:10000|triggers|10000|"
    "triggers:1000|triggers|1000|GodotPhysics"
    "triggers:10000|triggers|10000|GodotPhysics"
    "update:1000|update|1000|"
    "timers:1000|timers|1000|"
    "tweens:1000|tweens|1000|"
)

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
export LANG=en_US.UTF-8

project="$tmp/project"
have_project=0
if [ -n "$peer" ] && [ -d "$peer/project" ]; then
    have_project=1
    cp -r "$peer/project" "$project"
    chmod -R u+w "$project"
    # Frame times: the clock at the start of each frame's idle step, frames 1..F+1.
    awk '
        /^var extra = null/ { print; print "var frame_us = []"; print "var last_us = 0"; next }
        /^func _idle\(_delta\):/ {
            print
            print "\tvar now_us = OS.get_ticks_usec()"
            print "\tif frame >= 2 and frame <= frames + 1:"
            print "\t\tframe_us.append(now_us - last_us)"
            print "\tlast_us = now_us"
            next
        }
        /^func _finish\(wall_us\):/ {
            print
            print "\tframe_us.sort()"
            print "\tif frame_us.size() > 0:"
            print "\t\tprint(\"FRAMES median_frame_us=%d worst_frame_us=%d\" % [frame_us[frame_us.size() / 2], frame_us[frame_us.size() - 1]])"
            next
        }
        { print }' "$peer/project/bench.gd" >"$project/bench.gd"
    cp -r "$project" "$tmp/project-GodotPhysics"
    printf '[physics]\n\n3d/physics_engine="GodotPhysics"\n' >"$tmp/project-GodotPhysics/override.cfg"
fi

available=()
for rt in $runtimes; do
    command -v "godot3-$rt" >/dev/null && [ "$have_project" = 1 ] && available+=("$rt")
done
if [[ " ${available[*]} " == *" runner "* ]] && [ -z "${DISPLAY:-}" ]; then
    for d in $(seq 91 130); do [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ] || break; done
    Xvfb ":$d" -screen 0 640x480x24 >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$d"
    sleep 1
fi

field() { tr ' ' '\n' | awk -F= -v k="$1" '$1 == k { print $2; exit }'; }
stats() {  # numbers on stdin -> "median min max"
    sort -g | awk '{v[NR]=$1} END {
        if (NR == 0) { print "nan nan nan"; exit }
        m = (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2
        printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
}

peer_run() {  # runtime scenario N physics -> one line: ns median_frame_us worst_frame_us checks
    local rt=$1 scen=$2 n=$3 phys=$4 dir=$project out args=(--fixed-fps 60)
    [ -n "$phys" ] && dir="$tmp/project-$phys"
    [ "$rt" = runner ] && args+=(--audio-driver Dummy --disable-render-loop)
    out=$(BENCH_SCENARIO=$scen BENCH_N=$n BENCH_FRAMES=600 timeout -k 5 900 \
        "${pin[@]}" "godot3-$rt" --path "$dir" -s res://bench.gd "${args[@]}" 2>/dev/null |
        grep -E '^(RESULT|FRAMES)' | tr '\n' ' ' || true)
    [ -n "$out" ] || { echo "nan nan nan failed"; return; }
    local checks
    checks=$(tr ' ' '\n' <<<"$out" | grep -E '^(mean_t|fired|mean_scale_x|entered|exited|physics_steps)=' | tr '\n' ' ')
    local ns  # the fifth field after RESULT (its FRAMES line comes first)
    ns=$(tr ' ' '\n' <<<"$out" | awk '$0 == "RESULT" { f = 1; i = 0; next } f && ++i == 5 { print; exit }')
    echo "${ns:-nan} $(field median_frame_us <<<"$out") $(field worst_frame_us <<<"$out") $checks"
}

ours_run() {  # case -> one line: ns median_frame_us worst_frame_us checks
    local line
    line=$("${pin[@]}" "$bin" "$1" | grep '^RESULT' || true)
    [ -n "$line" ] || { echo "nan nan nan failed"; return; }
    local checks
    checks=$(tr ' ' '\n' <<<"$line" | grep -E '^(mean_t|fired|expected|mean_scale_x|entered|exited|moved_steps|physics_steps|check)=' | tr '\n' ' ')
    echo "$(awk '{print $6}' <<<"$line") $(field median_frame_us <<<"$line") $(field worst_frame_us <<<"$line") $checks"
}

echo "# $(date -u +%Y-%m-%dT%H:%M:%SZ)  rounds=$rounds  cpus=$cpus  load=$(cut -d' ' -f1-3 /proc/loadavg)  peer runtimes: ${available[*]:-none}"
for r in $(seq 1 "$rounds"); do
    for c in "${cases[@]}"; do
        IFS='|' read -r label scen n phys <<<"$c"
        key=$(tr ':|' '__' <<<"$c")
        ours_run "$label" >>"$tmp/ours-$key"
        for rt in "${available[@]}"; do peer_run "$rt" "$scen" "$n" "$phys" >>"$tmp/$rt-$key"; done
    done
done

summary() {  # file -> "median (min-max)  frame median/worst  checks"
    local f=$1 ns fm fw
    read -r ns nmin nmax < <(awk '{print $1}' "$f" | stats)
    read -r fm _ _ < <(awk '{print $2}' "$f" | stats)
    read -r fw _ _ < <(awk '{print $3}' "$f" | stats)
    printf '%s (%s-%s)|%s/%s|%s' "$ns" "$nmin" "$nmax" "$fm" "$fw" "$(head -1 "$f" | cut -d' ' -f4-)"
}

printf '\nns per object per frame, median over %s rounds (min-max); frames: median/worst us (medians over the rounds)\n' "$rounds"
for c in "${cases[@]}"; do
    IFS='|' read -r label scen n phys <<<"$c"
    key=$(tr ':|' '__' <<<"$c")
    name=$label
    [ "$scen" = triggers ] && name="$label (peer: ${phys:-Bullet})"
    IFS='|' read -r o_ns o_frames o_checks <<<"$(summary "$tmp/ours-$key")"
    printf '%-34s ours %-22s frames %-14s %s\n' "$name" "$o_ns" "$o_frames" "$o_checks"
    for rt in "${available[@]}"; do
        IFS='|' read -r g_ns g_frames g_checks <<<"$(summary "$tmp/$rt-$key")"
        ratio=$(awk -v g="${g_ns%% *}" -v o="${o_ns%% *}" 'BEGIN { if (g == "nan" || o + 0 == 0) print "-"; else printf "%.1fx", g / o }')
        printf '%-34s %-6s %-20s frames %-14s ratio %-7s %s\n' "" "$rt" "$g_ns" "$g_frames" "$ratio" "$g_checks"
    done
done

echo
echo "Frame times, ours (microseconds), one run each:"
for c in gameplay level:1 level:8 level:15 loadlevel:1 loadlevel:8 loadlevel:15; do
    line=$("${pin[@]}" "$bin" "$c" | grep '^RESULT' || true)
    [ -n "$line" ] || continue
    printf '  %-14s median %7s  worst %8s (frame %s)  worst in CPU time %8s  setup %8s ms  %s\n' "$c" \
        "$(field median_frame_us <<<"$line")" "$(field worst_frame_us <<<"$line")" "$(field worst_frame <<<"$line")" \
        "$(field worst_cpu_frame_us <<<"$line")" "$(field setup_ms <<<"$line")" \
        "$(tr ' ' '\n' <<<"$line" | grep -E '^(loading_frames|worst_loading_us|swap_us|first_us)=' | tr '\n' ' ')"
done
