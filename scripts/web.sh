#!/usr/bin/env bash
# The game in a browser. Installs what is missing, builds the libraries from Debian's
# source packages once (into ~/.cache/skyshift-web, keyed by their versions), builds the
# game to WebAssembly into build-web/, then:
#   ./scripts/web.sh          serves the page on http://127.0.0.1:8080/ (PORT=N to change)
#   ./scripts/web.sh test     runs the web round: the journeys headless under node, and a
#                             smoke test in headless Chromium (screenshots in build-web/shots/)
#   ./scripts/web.sh build    builds only
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-serve}

# What the browser build needs beyond the desktop's: emscripten, and Chromium for the test.
packages=(emscripten chromium python3)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}"
    SUDO=()
    [ "$(id -u)" -ne 0 ] && SUDO=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -q -o DPkg::Lock::Timeout=600
    "${SUDO[@]}" apt-get install -y -q -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
./scripts/install-deps.sh  # the header-only libraries and fonts come from the desktop's list

export SKYSHIFT_WEB_CACHE=${SKYSHIFT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skyshift-web}
mkdir -p "$SKYSHIFT_WEB_CACHE"
# Debian's emscripten: its modules are where node does not look by default, and its
# cache is read-only, so it works on a copy of its own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_CACHE=$SKYSHIFT_WEB_CACHE/emcache EM_FROZEN_CACHE=
if [ ! -e "$EM_CACHE/.copied" ]; then
    rm -rf "$EM_CACHE"
    cp -r /usr/share/emscripten/cache "$EM_CACHE"
    touch "$EM_CACHE/.copied"
fi
export SKYSHIFT_JOBS=${SKYSHIFT_JOBS:-4}
./scripts/web/libs.sh

# The header-only libraries, alone in a folder: the machine's /usr/include as a whole
# would bring its C library's headers into the wasm build.
headers=$SKYSHIFT_WEB_CACHE/headers
mkdir -p "$headers"
ln -sfn /usr/include/nlohmann "$headers/nlohmann"
ln -sf /usr/include/tiny_gltf.h "$headers/tiny_gltf.h"

prefixes=()
for f in "$SKYSHIFT_WEB_CACHE"/.*.path; do prefixes+=("$(cat "$f")"); done
build=build-web
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" \
    -DSKY_WEB_PREFIXES="$(IFS=';'; echo "${prefixes[*]}")" -DSKY_WEB_HEADERS="$headers" \
    -DSKYSHIFT_WERROR="$([ "${SKYSHIFT_WERROR:-0}" = 1 ] && echo ON || echo OFF)" >"$build.configure.log" ||
    { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$SKYSHIFT_JOBS"
cp scripts/web/index.html "$build/index.html"
# node runs the journeys' build like the desktop binary: one command, the same options.
cat >"$build/skyshift-node" <<EOF
#!/bin/sh
exec node --no-experimental-fetch "$PWD/$build/skyshift-node.js" "\$@"
EOF
chmod +x "$build/skyshift-node"

case $mode in
    build) ;;
    serve)
        echo "web: serving $build (Ctrl-C stops)"
        exec python3 scripts/web/serve.py "$build" "${PORT:-8080}"
        ;;
    test)
        ./scripts/web/test.sh "$build"
        ;;
    *)
        echo "usage: $0 [serve|build|test]" >&2
        exit 2
        ;;
esac
