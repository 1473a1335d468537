# Sourced by the other scripts: the Debian packages of each job, and a way to install the missing ones.

BUILD_PACKAGES=(cmake ninja-build g++ zlib1g-dev libutfcpp-dev)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64)
TEST_PACKAGES=(googletest libbenchmark-dev clang-format pkg-config libfreeimage3
               ffmpeg flac vorbis-tools opus-tools wavpack musepack-tools strace python3-mutagen)
FUZZ_PACKAGES=(clang libclang-rt-dev llvm)

install_missing() {
  local package missing=() as_root=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f '${Status}' "$package" 2>/dev/null) == 'install ok installed' ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
