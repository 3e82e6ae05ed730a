#!/usr/bin/env bash
# Configures and builds Skyshift into ./build (or $SKYSHIFT_BUILD_DIR).
# SKYSHIFT_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer;
# SKYSHIFT_WERROR=1 makes every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SKYSHIFT_BUILD_DIR:-build}
type=${SKYSHIFT_BUILD_TYPE:-RelWithDebInfo}
san=OFF
[ "${SKYSHIFT_SANITIZE:-0}" = 1 ] && san=ON
werror=OFF
[ "${SKYSHIFT_WERROR:-0}" = 1 ] && werror=ON
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DSKYSHIFT_SANITIZE="$san" \
    -DSKYSHIFT_WERROR="$werror" >/dev/null
cmake --build "$build" -j "$(nproc)"
