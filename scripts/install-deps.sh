#!/usr/bin/env bash
# Installs the Debian packages Skyshift needs to build, play and test.
# Runs as root or through sudo; does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git ca-certificates python3
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev libpng-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev fonts-dejavu-core libtinygltf-dev
  libfontconfig-dev  # finds the label font wherever the system keeps it
  dpkg-dev appstream  # the package test: shared-library dependencies, metadata check
  xvfb xauth libgl1-mesa-dri
)
# Tests that want them ask for these extras (fuzzing needs clang's libFuzzer runtime).
if [ "${SKYSHIFT_DEV_TOOLS:-0}" = 1 ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
# bench/peer_compare.sh runs the peer engine's debug server and release runtime.
if [ "${SKYSHIFT_PEER_BENCH:-0}" = 1 ]; then
  PACKAGES+=(godot3-server godot3-runner time util-linux)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
