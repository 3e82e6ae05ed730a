#!/usr/bin/env bash
# Installs what is missing, builds, checks the scenes and runs every test (unit tests
# and acceptance journeys), then runs them all again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (SKYSHIFT_SANITIZE=0 skips it), and last the browser build's
# round, scripts/web.sh test (SKYSHIFT_WEB=0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# The window's tests draw with Mesa's software renderer on a display of our own, started
# here and stopped by its PID (never by name: other displays on this machine are not ours).
if command -v Xvfb >/dev/null; then
    for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
    # Large enough for the widest window shape the screenshot test plays (2340 x 1080).
    Xvfb ":$n" -screen 0 2400x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
else
    echo "test.sh: no Xvfb, the window's tests are skipped"
fi

# The tree builds warning-free; the test command keeps it so.
export SKYSHIFT_WERROR=${SKYSHIFT_WERROR:-1}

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

# The same game in a browser: the journeys under node and the page in headless Chromium.
# SKYSHIFT_WEB=0 skips it.
if [ "${SKYSHIFT_WEB:-1}" != 0 ]; then
    echo "== the browser build"
    ./scripts/web.sh test
fi
