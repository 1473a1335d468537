#!/usr/bin/env bash
# Installs what is missing, builds the benchmark, makes its files once, and prints the table of figures and targets.
# With --write the table also replaces the one in docs/performance.md.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/packages.sh
export LC_ALL=C

if [[ $* != '' && $* != --write ]]; then
  echo "Usage: $0 [--write]" >&2
  exit 2
fi

program=$PWD/build/linux/quendra_bench
songs=build/songs
formats=(mp3 flac ogg opus m4a wv wav wma)

# Every figure gets a process of its own: what malloc has seen before changes how much memory it keeps at hand.
cell() {
  local name=$1 target=$2 report
  [[ $(cd "$songs" && "$program" --benchmark_list_tests) == *"$name/"* ]] || { printf ' – |' && return; }
  report=$(cd "$songs" && "$program" --benchmark_filter="^$name/" --benchmark_format=json)
  awk -v target="$target" '$1 == "\"figure\":" { printf $2 + 0 <= target ? " %.2f |" : " **%.2f** |", $2 }' <<<"$report"
}

# row KIND TITLE TARGET [TARGET OF VORBIS AND OPUS]
row() {
  local kind=$1 title=$2 target=$3 ogg_target=${4:-$3} format
  printf '| %s | %s |' "$title" "$target${4:+ (Ogg $4)}"
  for format in "${formats[@]}"; do
    case $format in
      ogg | opus) cell "$kind/$format" "$ogg_target" ;;
      *) cell "$kind/$format" "$target" ;;
    esac
  done
  echo
}

table() {
  echo '| Work | At most | MP3 | FLAC | Vorbis | Opus | M4A | WavPack | WAV | WMA |'
  echo '|---|---|--:|--:|--:|--:|--:|--:|--:|--:|'
  row load 'Load' 4 20
  row retitle 'Retitle' 5 20
  row move 'Move' 1.25 2
  row memory 'Memory of a move, MiB' 16
  row by_name 'Ten times the fields, by name' 15
  row by_index 'Ten times the fields, by index' 15
  row hour 'One hour' 1.1
}

{
  install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target quendra_bench
  if [[ ! $songs/complete -nt bench/make_songs.sh ]]; then
    bench/make_songs.sh "$program" "$songs"
    touch "$songs/complete"
    sync --file-system "$songs"
  fi
} >&2

table | tee "$songs/table.md"
if (($#)); then
  sed -i -e "/^<!-- measured -->/r $songs/table.md" -e '/^<!-- measured -->/,/^$/{/^|/d}' docs/performance.md
fi
