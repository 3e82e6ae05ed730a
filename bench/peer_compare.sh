#!/usr/bin/env bash
# Runs the peer's scenarios on the Godot 3.2 headless runtime and on this engine
# (bench/peer_scenarios), one after the other in one sitting, and prints both with the
# ratio per case: ns per object per frame, Godot / ours (above 1: ours is ahead). Both
# sides count the mean over 600 frames; ours also shows the median frame's figure.
#
#   bench/peer_compare.sh [BUILD_DIR]          # default build dir: build
#   RUNS=3 bench/peer_compare.sh build-perf    # median of 3 runs per side
#   PEER=/path/to/peers/godot bench/peer_compare.sh
#
# Needs godot3-server for the peer's side; without it only ours is printed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
bin="$build/bench/peer_scenarios"
peer=${PEER:-$here/../../shared/peers/godot}
runs=${RUNS:-1}
[ -x "$bin" ] || { echo "no $bin: build the benchmarks first (ninja -C $build peer_scenarios)" >&2; exit 2; }

# case label, peer scenario, N, peer physics engine ("" for its default, Bullet)
cases=(
    "update:10000|update|10000|"
    "timers:10000|timers|10000|"
    "tweens:10000|tweens|10000|"
    "triggers:1000|triggers|1000|"
    "triggers:10000|triggers|10000|"
    "triggers:1000|triggers|1000|GodotPhysics"
    "triggers:10000|triggers|10000|GodotPhysics"
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
project="$tmp/project"
if [ -d "$peer/project" ]; then
    cp -r "$peer/project" "$project"
    chmod -R u+w "$project"
    cp -r "$project" "$tmp/project-GodotPhysics"
    printf '[physics]\n\n3d/physics_engine="GodotPhysics"\n' >"$tmp/project-GodotPhysics/override.cfg"
fi
have_godot=0
command -v godot3-server >/dev/null && [ -d "$project" ] && have_godot=1
export LANG=en_US.UTF-8

median() { sort -g | awk '{v[NR]=$1} END { if (NR == 0) { print "nan"; exit } print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2 }'; }
field() { awk -v k="$1" '{for (i=1; i<=NF; i++) { split($i, a, "="); if (a[1] == k) print a[2] }}'; }

godot_ns() {  # scenario N physics -> "ns checks"
    local scen=$1 n=$2 phys=$3 dir=$project out
    [ -n "$phys" ] && dir="$tmp/project-$phys"
    : >"$tmp/g"
    for _ in $(seq 1 "$runs"); do
        out=$(BENCH_SCENARIO=$scen BENCH_N=$n BENCH_FRAMES=600 timeout -k 5 900 \
            godot3-server --path "$dir" -s res://bench.gd --fixed-fps 60 2>/dev/null | grep '^RESULT' || true)
        [ -n "$out" ] && echo "$out" >>"$tmp/g"
    done
    [ -s "$tmp/g" ] || { echo "nan failed"; return; }
    local ns checks
    ns=$(awk '{print $6}' "$tmp/g" | median)
    checks=$(head -1 "$tmp/g" | tr ' ' '\n' | grep -E '^(mean_t|fired|mean_scale_x|entered|exited)=' | tr '\n' ' ')
    echo "$ns $checks"
}

ours() {  # case -> the RESULT line of the median run (by ns)
    : >"$tmp/o"
    for _ in $(seq 1 "$runs"); do "$bin" "$1" | grep '^RESULT' >>"$tmp/o" || true; done
    sort -g -k6 "$tmp/o" | awk -v n="$(wc -l <"$tmp/o")" 'NR == int((n + 1) / 2)'
}

printf '%-36s %10s %10s %8s %12s   %s\n' "case" "Godot ns" "ours ns" "ratio" "ours median" "checks (ours; Godot)"
for c in "${cases[@]}"; do
    IFS='|' read -r label scen n phys <<<"$c"
    g="nan"
    gchecks="(no godot3-server)"
    if [ "$have_godot" = 1 ]; then
        read -r g gchecks <<<"$(godot_ns "$scen" "$n" "$phys")"
    fi
    line=$(ours "$label")
    o=$(awk '{print $6}' <<<"$line")
    ochecks=$(tr ' ' '\n' <<<"$line" | grep -E '^(mean_t|fired|expected|mean_scale_x|entered|exited|check)=' | tr '\n' ' ')
    name=$label
    [ -n "$phys" ] && name="$label (Godot: $phys)"
    [ "$scen" = triggers ] && [ -z "$phys" ] && name="$label (Godot: Bullet)"
    ratio=$(awk -v g="$g" -v o="$o" 'BEGIN { if (g == "nan" || o + 0 == 0) print "-"; else printf "%.1fx", g / o }')
    printf '%-36s %10s %10s %8s %12s   %s; %s\n' "$name" "$g" "$o" "$ratio" "$(field median_ns <<<"$line")" \
        "$ochecks" "$gchecks"
done

echo
echo "Frame times, ours (microseconds):"
for c in triggers:10000 gameplay level:1 level:8 level:15; do
    line=$("$bin" "$c" | grep '^RESULT' || true)
    [ -n "$line" ] || continue
    printf '  %-16s median %8s  worst %8s (frame %s)  worst in CPU time %8s (frame %s)  setup %8s ms  %s\n' "$c" \
        "$(field median_frame_us <<<"$line")" "$(field worst_frame_us <<<"$line")" "$(field worst_frame <<<"$line")" \
        "$(field worst_cpu_frame_us <<<"$line")" "$(field worst_cpu_frame <<<"$line")" \
        "$(field setup_ms <<<"$line")" "$(field scene <<<"$line")"
done
