#!/usr/bin/env bash
# Builds the Debian package of Skyshift into ./build-package (or $SKYSHIFT_PACKAGE_DIR):
# a release build of its own, installed under /usr by CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
out=${SKYSHIFT_PACKAGE_DIR:-build-package}
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DSKYSHIFT_TESTS=OFF -DSKYSHIFT_BENCH=OFF >/dev/null
cmake --build "$out" -j "${SKYSHIFT_JOBS:-4}"
(cd "$out" && cpack -G DEB)
ls "$out"/*.deb
