#!/usr/bin/env bash
# The web round: every journey headless under node with the browser build, then the
# smoke test in headless Chromium. Usage: test.sh BUILD_DIR (made by scripts/web.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
build=$1
bin=$build/skyshift-node

passed=0 failed=0 skipped=0
failures=()
logs=$build/journeys
mkdir -p "$logs"
run_one() {
    local j=$1 name
    name=$(basename "$j" .journey)
    # No test server under node: a download there has no transport (the page has one).
    if grep -q '^#serve ' "$j"; then echo "skip $name (needs a local server)"; return; fi
    # Screenshots need a window, which node has not.
    if grep -qE '^(shot|expect-shot)( |$)' "$j"; then echo "skip $name (needs a window)"; return; fi
    if bash tests/journeys/run-journey.sh "$bin" "$j" >"$logs/$name.log" 2>&1; then
        echo "pass $name"
    else
        echo "FAIL $name (see $logs/$name.log)"
    fi
}
export -f run_one
export bin logs
results=$(ls tests/journeys/*.journey | xargs -P "${SKYSHIFT_JOBS:-2}" -I{} bash -c 'run_one "$1"' _ {})
echo "$results" | sort -k2
while read -r verdict name _; do
    case $verdict in
        pass) passed=$((passed + 1)) ;;
        skip) skipped=$((skipped + 1)) ;;
        FAIL) failed=$((failed + 1)); failures+=("$name") ;;
    esac
done <<<"$results"

echo "== the page in headless Chromium"
if node --experimental-websocket scripts/web/smoke.mjs "$build"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    failures+=("chromium-smoke")
fi

[ ${#failures[@]} -gt 0 ] && echo "web round failures: ${failures[*]}"
echo "web: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
