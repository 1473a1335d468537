#!/usr/bin/env bash
# Installs a build, then builds and runs a program against it: through the CMake package, and through pkg-config.
# Arguments: the build folder, the system's name, its C compiler, and the emulator if it needs one.
set -euo pipefail
build=$1 system=$2 compiler=$3 emulator=("${@:4}")
consumer=$(dirname "$0")/consumer
prefix=$build/installed

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name quendra.pc)")
LD_LIBRARY_PATH=$(dirname "$PKG_CONFIG_PATH")
export PKG_CONFIG_PATH LD_LIBRARY_PATH

# The programs go where the DLL is.
cmake -S "$consumer" -B "$prefix/consumer" -G Ninja -DCMAKE_SYSTEM_NAME="$system" -DCMAKE_C_COMPILER="$compiler" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$prefix/bin"
cmake --build "$prefix/consumer"
read -ra flags < <(pkg-config --cflags --libs quendra)
"$compiler" -std=c99 -Wall -Wextra -Wpedantic -Werror "$consumer/main.c" "${flags[@]}" \
  -o "$prefix/bin/consumer_pkg_config"

for program in "$prefix"/bin/consumer_*; do
  "${emulator[@]}" "$program"
  # A linked program asks for the library of its major version, which the loader finds by that name.
  if [[ $system == Linux && $program != *_bound ]]; then
    readelf -d "$program" | grep -q 'NEEDED.*\[libquendra\.so\.1\]'
  fi
done
