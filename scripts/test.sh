#!/usr/bin/env bash
# Installs what is missing, builds, checks the scenes and runs every test (unit tests
# and acceptance journeys). SKYSHIFT_SANITIZE=1 runs them under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
build=${SKYSHIFT_BUILD_DIR:-build}
"$build/skyshift" --check-scenes
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
