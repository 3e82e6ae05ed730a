#!/usr/bin/env bash
# Installs what is missing, builds, checks the scenes and runs every test (unit tests
# and acceptance journeys), then runs them all again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. SKYSHIFT_SANITIZE=0 skips the second round.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

run_suite() {
    local build=$1
    "$build/skyshift" --check-scenes
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
}

SKYSHIFT_SANITIZE=0 ./scripts/build.sh
run_suite "${SKYSHIFT_BUILD_DIR:-build}"

if [ "${SKYSHIFT_SANITIZE:-1}" != 0 ]; then
    echo "== again under AddressSanitizer and UndefinedBehaviorSanitizer"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    SKYSHIFT_BUILD_DIR=build-sanitize SKYSHIFT_BUILD_TYPE=Debug SKYSHIFT_SANITIZE=1 ./scripts/build.sh
    run_suite build-sanitize
fi
