#!/usr/bin/env bash
# Plays one journey with the automation driver in a fresh data folder.
# A journey is a driver script; a line "--- restart" ends one run of the program and
# starts the next with the same data folder. A first line "#! ARGS" adds arguments to
# every run (for example "#! --platform desktop").
# Usage: run-journey.sh SKYSHIFT_BINARY JOURNEY_FILE
set -u
bin=$1 journey=$2
data=$(mktemp -d "${TMPDIR:-/tmp}/skyshift-journey.XXXXXX")
parts=$(mktemp -d "${TMPDIR:-/tmp}/skyshift-journey-parts.XXXXXX")
trap 'rm -rf "$data" "$parts"' EXIT

# A line "#serve DIR" serves the folder DIR (next to the journey) on 127.0.0.1 while the
# journey runs; "@SERVER@" in the journey (and in the served files) is its address.
serve=$(grep -m 1 '^#serve ' "$journey" | tr -d '\r')
serve=${serve#\#serve }
if [ -n "$serve" ]; then
  if [ ! -x "${SKYSHIFT_SERVE_DIR:-}" ]; then
    echo "=== journey $(basename "$journey") needs SKYSHIFT_SERVE_DIR, the test server"
    exit 1
  fi
  coproc SERVER { exec "$SKYSHIFT_SERVE_DIR" "$(dirname "$journey")/$serve"; }
  server_pid=$SERVER_PID
  trap 'kill "$server_pid" 2>/dev/null; rm -rf "$data" "$parts"' EXIT
  if ! read -r -u "${SERVER[0]}" _ port; then
    echo "=== the test server for $(basename "$journey") did not start"
    exit 1
  fi
  sed "s|@SERVER@|http://127.0.0.1:$port|g" "$journey" > "$parts/journey.served"
  journey_text="$parts/journey.served"
else
  journey_text=$journey
fi

extra=()
first=$(head -n 1 "$journey_text" | tr -d '\r')
# Arguments on the "#!" line are split at spaces; none of the game's options needs one.
if [[ $first == '#!'* ]]; then read -r -a extra <<< "${first#\#!}"; fi

# Every run gets a file, even an empty one: "--- restart" twice in a row is two starts.
awk -v dir="$parts" '
  function open_part() { f = dir "/" sprintf("%03d", n); printf "" > f }
  BEGIN { n = 1; open_part() }
  { sub(/\r$/, "") }
  /^--- restart/ { close(f); n++; open_part(); next }
  { print > f }' "$journey_text"

# A line "#seeds N M ..." plays the whole journey once per seed, each time in a fresh data
# folder (free mode picks its spawn point by the seed).
seeds=$(grep -m 1 '^#seeds ' "$journey_text" | tr -d '\r')
seeds=${seeds#\#seeds }

run=0
shopt -s nullglob
for seed in ${seeds:-none}; do
  seed_args=()
  if [ "$seed" != none ]; then
    seed_args=(--seed "$seed")
    rm -rf "$data" && mkdir -p "$data"
  fi
  for part in "$parts"/[0-9]*; do
    run=$((run + 1))
    echo "=== run $run of $(basename "$journey")${seed_args[*]:+ (${seed_args[*]})}"
    "$bin" --headless --data-dir "$data" "${extra[@]}" "${seed_args[@]}" --script "$part"
    rc=$?
    if [ $rc -ne 0 ]; then
      echo "=== journey $(basename "$journey") failed in run $run with exit status $rc"
      exit 1
    fi
  done
done
echo "=== journey $(basename "$journey") passed"
