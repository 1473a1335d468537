#!/usr/bin/env bash
# Runs one fuzz target, and fails if it finds a fault. The corpus, the logs and any faulty input stay in
# build/fuzz/runs/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

if [[ ! -f fuzz/${1:-}_fuzzer.cpp ]]; then
  echo "Usage: $0 memory|asf [SECONDS [PROCESSES]]" >&2
  exit 2
fi
target=$1 seconds=${2:-600} processes=${3:-$(nproc)}

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p "build/fuzz/runs/$target/corpus"
cd "build/fuzz/runs/$target"
# Deep stacks for every allocation, and the entropic schedule, would take most of the time.
export ASAN_OPTIONS=malloc_context_size=2
# 16 KiB of compressed ID3v2 frames inflate to 16 MiB at most, so nothing accounts for an allocation of 64 MiB.
"../../${target}_fuzzer" corpus "../../seeds/$target" -dict="$OLDPWD/fuzz/tags.dict" \
  -max_len=16384 -timeout=2 -malloc_limit_mb=64 -entropic=0 -print_funcs=0 -print_final_stats=1 \
  -max_total_time="$seconds" -jobs="$processes" -workers="$processes"

# Inputs of a few MiB, for a tenth of the time: a load and a save hold at most 16 times the tag and a few MiB, so a
# cost out of proportion passes the allocation limit. The corpus stays apart, or its inputs would swamp the short ones.
large=../../seeds/$target-large
if [[ -d $large ]]; then
  mkdir -p corpus-large
  "../../${target}_fuzzer" corpus-large "$large" -dict="$OLDPWD/fuzz/tags.dict" \
    -max_len=$((4 << 20)) -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=96 -entropic=0 -print_funcs=0 \
    -print_final_stats=1 -max_total_time="$((seconds / 10 + 1))" -jobs="$processes" -workers="$processes"
fi
