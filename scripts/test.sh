#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and tests the given presets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

presets=("$@")
((${#presets[@]})) || presets=(linux sanitize windows fuzz)

install_missing "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
scripts/format.sh --check

for preset in "${presets[@]}"; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel "$(nproc)"
done
