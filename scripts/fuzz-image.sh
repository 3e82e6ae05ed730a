#!/usr/bin/env bash
# Fuzzes the image decoder (PNG on libpng, JPEG on libjpeg-turbo, and the scaling after
# them) with libFuzzer (clang, ASan, UBSan) for a bounded time. Not part of ctest. Needs
# clang and libclang-rt-14-dev (SKYSHIFT_DEV_TOOLS=1 scripts/install-deps.sh installs them).
# Usage: scripts/fuzz-image.sh [SECONDS] [RUNS]   (default 60 s, no run limit)
# New inputs and any crash land in $FUZZ_OUT (default build/fuzz-image); the committed
# seeds in tests/fuzz/image-corpus (hostile files included) are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
runs=${2:--1}
out=${FUZZ_OUT:-$root/build/fuzz-image}
cxx=${CXX_FUZZ:-clang++}
mkdir -p "$out/corpus"

"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" \
  "$root/tests/fuzz/image_fuzz.cpp" "$root/engine/platform/ImageDecode.cpp" \
  "$root/engine/platform/PngDecoder.cpp" "$root/engine/platform/JpegDecoder.cpp" \
  "$root/engine/platform/BackgroundJobs.cpp" -lpng -ljpeg -lpthread -o "$out/image_fuzz"

"$out/image_fuzz" -max_total_time="$seconds" -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" "$out/corpus" "$root/tests/fuzz/image-corpus"
