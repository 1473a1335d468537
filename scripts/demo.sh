#!/usr/bin/env bash
# Installs what is missing, builds the library, and runs the C example on a copy of FILE or of a small sample.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

if (($# > 1)) || [[ $# == 1 && ! -f $1 ]]; then
  echo "Usage: $0 [FILE]" >&2
  exit 2
fi

install_missing "${BUILD_PACKAGES[@]}"
build=$root/build/demo
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target retitle

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
if (($#)); then
  copy=$folder/$(basename -- "$1")
  cat <"$1" >"$copy"
else
  copy=$folder/sample.mp3
  "$root/examples/make_sample.sh" >"$copy"
fi

echo
"$build/retitle" "$copy"
