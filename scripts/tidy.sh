#!/usr/bin/env bash
# Runs clang-tidy over the library's sources, as the linux preset compiles them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" clang-tidy
cmake --preset linux >/dev/null
find src -name '*.cpp' -not -path '*/windows/*' -print0 | xargs -0 -P "$(nproc)" -n 1 clang-tidy -p build/linux --quiet
