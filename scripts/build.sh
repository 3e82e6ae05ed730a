#!/usr/bin/env bash
# Configures and builds Skyshift into ./build (or $SKYSHIFT_BUILD_DIR).
# SKYSHIFT_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SKYSHIFT_BUILD_DIR:-build}
type=${SKYSHIFT_BUILD_TYPE:-RelWithDebInfo}
san=OFF
[ "${SKYSHIFT_SANITIZE:-0}" = 1 ] && san=ON
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DSKYSHIFT_SANITIZE="$san" >/dev/null
cmake --build "$build" -j "$(nproc)"
