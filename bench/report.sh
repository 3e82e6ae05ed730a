#!/usr/bin/env bash
# Every figure of the frame-rate work from one run, pinned to the benchmark cores, written as
# a markdown summary: the window's fps at each quality for a base build and this one
# (interleaved, bench/window_bench.sh) with the world pass split by step, the first frames
# after a career level loads, the career levels' worst frames, and the peer table
# (bench/peer_compare.sh, against every peer runtime installed).
#
#   bench/report.sh [OUT.md]                  # default: BUILD/bench-report.md
#   BASE=/tmp/base/build bench/report.sh      # the build to compare with (its skyshift only)
#   QUICK=1 bench/report.sh                   # one round, fewer frames: a check that it all runs
#
# Environment: BUILD=build, BASE (no base: this build alone), CORES=0-3, ROUNDS=3 (window
# rounds; the peer table takes at least 3), FRAMES=300 (window frames per figure).
# A base build: git worktree add /tmp/base COMMIT, then in it
#   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build --target skyshift
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
base=${BASE:-}
cores=${CORES:-0-3}
rounds=${ROUNDS:-3}
frames=${FRAMES:-300}
if [ "${QUICK:-0}" = 1 ]; then
    rounds=1
    frames=${FRAMES:-120}
fi
out=${1:-$build/bench-report.md}
bin="$build/bench/peer_scenarios"
for f in "$build/skyshift" "$bin" "$build/bench/career_frame_bench"; do
    [ -x "$f" ] || { echo "no $f: build it first (cmake --build $build)" >&2; exit 2; }
done
if [ -n "$base" ] && [ ! -x "$base/skyshift" ]; then
    echo "no $base/skyshift: build the base first" >&2
    exit 2
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pin=(taskset -c "$cores")

field() { tr ' ' '\n' | awk -F= -v k="$1" '$1 == k { print $2; exit }'; }

# One table row per career level 1, 8, 15 of `peer_scenarios SCENARIO:N`, a cell per field
# (A+B: A, then "(frame B)"; a list of numbers gets spaces after its commas).
level_rows() {
    local scenario=$1 l line row f
    shift
    for l in 1 8 15; do
        line=$("${pin[@]}" "$bin" "$scenario:$l" | grep '^RESULT' || true)
        if [ -z "$line" ]; then
            echo "| $l | failed$(printf ' |%.0s' $(seq 2 $#)) |"
            continue
        fi
        row="| $l"
        for f in "$@"; do
            if [[ $f == *+* ]]; then
                row+=" | $(field "${f%+*}" <<<"$line") (frame $(field "${f#*+}" <<<"$line"))"
            else
                row+=" | $(field "$f" <<<"$line" | sed 's/,/, /g')"
            fi
        done
        echo "$row |"
    done
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
commit_of() { git -C "$1/.." log -1 --format='%h %s' 2>/dev/null | cut -c1-80 || echo "?"; }
step() { echo "report: $* ($(date -u +%H:%M:%S))" >&2; }

{
    echo "# Frame-rate report"
    echo
    echo "- $(date -u +%Y-%m-%dT%H:%M:%SZ), cores $cores, load at start $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "- this build: \`$build\` ($(commit_of "$build"))"
    [ -n "$base" ] && echo "- base build: \`$base\` ($(commit_of "$base"))"
    echo "- window: $rounds round(s) of $frames frames per figure, medians over the rounds"
} >"$out"

# ---- the window
step "window, qualities 0 1 2"
builds=()
[ -n "$base" ] && builds+=("$base")
builds+=("$build")
ROUNDS=$rounds CORES=$cores FRAMES=$frames bench/window_bench.sh "${builds[@]}" >"$tmp/window.txt" 2>&1 || true
{
    echo
    echo "## The window: career level 1 in flight, 1280x720, llvmpipe with 4 threads"
    echo
    echo "| build | quality | fps | world ms | UI ms | draws | triangles |"
    echo "|---|---|---|---|---|---|---|"
    for b in "${builds[@]}"; do
        for q in 0 1 2; do
            lines=$(awk -v b="$b" -v q="$q" '$1 == b && $2 == q && $4 == "frames"' "$tmp/window.txt")
            [ -n "$lines" ] || { echo "| $b | $q | no figure | | | | |"; continue; }
            get() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }' <<<"$lines" | median; }
            echo "| $b | $q | $(get fps) | $(get world_ms) | $(get ui_ms) | $(get draws) | $(get triangles) |"
        done
    done
    echo
    echo "World pass by step (ms, medians; a build without the split shows none):"
    echo
    echo "| build | quality | collect | shadow | opaque | sky | transparent | present |"
    echo "|---|---|---|---|---|---|---|---|"
    for b in "${builds[@]}"; do
        for q in 0 1 2; do
            lines=$(awk -v b="$b" -v q="$q" '$1 == b && $2 == q && $4 == "world_steps_ms"' "$tmp/window.txt")
            [ -n "$lines" ] || continue
            row="| $b | $q |"
            for s in collect shadow opaque sky transparent present; do
                row+=" $(awk -v k="$s" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }' <<<"$lines" | median) |"
            done
            echo "$row"
        done
    done
} >>"$out"

# ---- the frames after a level loads, and the career levels' worst frames
step "career levels 1 8 15"
{
    echo
    echo "## The first frames after a career level loads (in the background, as the game loads it)"
    echo
    echo "Microseconds; the budget of a frame's game work is 167."
    echo
    echo "| level | loading frames | worst loading frame | swap frame | first five frames after it | worst after frame 10 |"
    echo "|---|---|---|---|---|---|"
    level_rows loadlevel loading_frames worst_loading_us swap_us first_us worst_after_10_us+worst_after_10_frame
    echo
    echo "## Career levels' frames"
    echo
    echo "From the frame that loads the level, throttle held, 600 frames (\`peer_scenarios level:N\`):"
    echo
    echo "| level | median | worst | worst frame | worst in CPU time |"
    echo "|---|---|---|---|---|"
    level_rows level median_frame_us worst_frame_us worst_frame worst_cpu_frame_us
    echo
    echo "Riding, from frame 120 on (\`career_frame_bench\`, 600 frames each):"
    echo
    echo "| level | median | worst | worst in CPU time |"
    echo "|---|---|---|---|"
    "${pin[@]}" "$build/bench/career_frame_bench" 2>/dev/null |
        awk '/^CareerFrame\// { split($1, a, "/"); m = w = c = "-";
             for (i = 1; i <= NF; ++i) { if ($i ~ /^median_us=/) m = substr($i, 11); if ($i ~ /^worst_us=/) w = substr($i, 10);
                                         if ($i ~ /^worst_cpu_us=/) c = substr($i, 14) }
             printf "| %s | %.1f | %.1f | %.1f |\n", a[2], m, w, c }'
} >>"$out"

# ---- the peer
step "peer table"
peer_rounds=$rounds
[ "$peer_rounds" -ge 3 ] || peer_rounds=3
ROUNDS=$peer_rounds CPUS=$cores bench/peer_compare.sh "$build" >"$tmp/peer.txt" 2>&1 || true
{
    echo
    echo "## Against the peer (\`bench/peer_compare.sh\`, $peer_rounds rounds, interleaved)"
    echo
    echo '```'
    cat "$tmp/peer.txt"
    echo '```'
    echo
    echo "(peer runtimes: godot3-server is the debug build, godot3-runner the release one;" \
        "\`SKYSHIFT_PEER_BENCH=1 scripts/install-deps.sh\` installs them)"
} >>"$out"
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out"
step "written $out"
