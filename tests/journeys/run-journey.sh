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

extra=()
first=$(head -n 1 "$journey" | tr -d '\r')
# Arguments on the "#!" line are split at spaces; none of the game's options needs one.
if [[ $first == '#!'* ]]; then read -r -a extra <<< "${first#\#!}"; fi

# Every run gets a file, even an empty one: "--- restart" twice in a row is two starts.
awk -v dir="$parts" '
  function open_part() { f = dir "/" sprintf("%03d", n); printf "" > f }
  BEGIN { n = 1; open_part() }
  { sub(/\r$/, "") }
  /^--- restart/ { close(f); n++; open_part(); next }
  { print > f }' "$journey"

run=0
shopt -s nullglob
for part in "$parts"/*; do
  run=$((run + 1))
  echo "=== run $run of $(basename "$journey")"
  "$bin" --headless --data-dir "$data" "${extra[@]}" --script "$part"
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "=== journey $(basename "$journey") failed in run $run with exit status $rc"
    exit 1
  fi
done
echo "=== journey $(basename "$journey") passed"
