#!/usr/bin/env bash
# Fuzzes the cross-promotion descriptor reader with libFuzzer (clang, ASan, UBSan) for a
# bounded time. Not part of ctest. Needs clang and libclang-rt-14-dev
# (SKYSHIFT_DEV_TOOLS=1 scripts/install-deps.sh installs them).
# Usage: scripts/fuzz-descriptor.sh [SECONDS]   (default 60)
# New inputs and any crash land in $FUZZ_OUT (default build/fuzz); the committed seeds in
# tests/fuzz/corpus are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
out=${FUZZ_OUT:-$root/build/fuzz}
cxx=${CXX_FUZZ:-clang++}
mkdir -p "$out/corpus"

"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" -isystem /usr/include/stb \
  "$root/tests/fuzz/descriptor_fuzz.cpp" "$root/game/promo/CrossPromoReader.cpp" \
  "$root/engine/platform/SafeJson.cpp" -o "$out/descriptor_fuzz"

"$out/descriptor_fuzz" -max_total_time="$seconds" -max_len=300000 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" "$out/corpus" "$root/tests/fuzz/corpus"
