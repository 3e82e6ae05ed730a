#!/usr/bin/env bash
# Installs what is missing, builds, and plays Skyshift. Arguments go to the game
# (for example --platform desktop, --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
build=${SKYSHIFT_BUILD_DIR:-build}
exec "$build/skyshift" "$@"
