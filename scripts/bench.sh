#!/usr/bin/env bash
# Installs what is missing, builds the benchmark, makes its files once, and prints the tables of figures and targets.
# --in-place measures only the changes in place, whose files take seconds to make. With --write the tables that were
# measured also replace those in docs/performance.md.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/packages.sh
export LC_ALL=C

in_place=false write=false
for argument in "$@"; do
  case $argument in
    --in-place) in_place=true ;;
    --write) write=true ;;
    *)
      echo "Usage: $0 [--in-place] [--write]" >&2
      exit 2
      ;;
  esac
done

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

# The files of the changes in place: tags at both ends of the audio, and a WAVE file whose last chunk, its ID3v2 tag,
# grows. They take seconds to make, not the minutes of the others.
make_in_place_files() {
  local noise=anoisesrc=color=pink:amplitude=0.1:sample_rate=44100:seed=2
  cd "$songs"
  encode() { ffmpeg -nostdin -v error -y "$@"; }
  encode -f lavfi -i "$noise:duration=62" -ac 2 -b:a 192k two-tags-small.mp3
  encode -f lavfi -i "$noise:duration=420" -ac 2 -b:a 192k two-tags-large.mp3
  encode -f lavfi -i "$noise:duration=60" -ac 2 chunk-last.wav
  cp two-tags-small.mp3 three-tags.mp3
  # ID3v2 is 5, ID3v1 4 and APEv2 2.
  "$program" title two-tags-small.mp3 5 4
  "$program" title two-tags-large.mp3 5 4
  "$program" title three-tags.mp3 5 4 2
  "$program" bare chunk-last.wav 5
  cd - >/dev/null
}

# What a retitle writes into the files of the folder, counted by strace, and the size of the new tags.
written() {
  local name=$1 copy=$songs/count-$1
  cp "$songs/$name" "$copy"
  strace -f -qq -y -o "$copy.calls" -e trace=write,pwrite64,writev,pwritev,pwritev2,copy_file_range,sendfile \
    "$program" retitle "$copy"
  awk -v folder="<$(realpath "$songs")/" 'index($0, folder) { sub(/.*= /, ""); sum += $1 } END { printf "%d", sum }' \
    "$copy.calls"
  printf ' | %d' "$("$program" tag_bytes "$copy")"
  rm -f "$copy" "$copy.calls"
}

in_place_row() {
  local name=$1 title=$2 report
  report=$(cd "$songs" && "$program" --benchmark_filter="^in_place/$name/" --benchmark_format=json)
  printf '| %s | %.1f | %s |' "$title" "$(($(stat -c %s "$songs/$name") / 100000))e-1" "$(written "$name")"
  awk '$1 == "\"save_us\":" { save = $2 + 0 } $1 == "\"floor_us\":" { floor = $2 + 0 } $1 == "\"figure\":" { figure = $2 + 0 }
    END { printf " %.0f | %.0f | %s |\n", save, floor, sprintf(figure <= 2 ? "%.2f" : "**%.2f**", figure) }' <<<"$report"
}

in_place_table() {
  echo '| Retitle in place | MB | Bytes written | New tags, bytes | Save, µs | Floor, µs | At most 2 |'
  echo '|---|--:|--:|--:|--:|--:|--:|'
  in_place_row two-tags-small.mp3 'MP3 with ID3v2 and ID3v1'
  in_place_row two-tags-large.mp3 'MP3 with ID3v2 and ID3v1'
  in_place_row three-tags.mp3 'MP3 with ID3v2, APEv2 and ID3v1'
  in_place_row chunk-last.wav 'WAVE whose last chunk, ID3v2, grows'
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
  # The preset builds the benchmark whatever an earlier configuration left in the cache.
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target quendra_bench
  if ! $in_place && [[ ! $songs/complete -nt bench/make_songs.sh ]]; then
    bench/make_songs.sh "$program" "$songs"
    touch "$songs/complete"
    sync --file-system "$songs"
  fi
  if [[ ! $songs/in-place-complete -nt scripts/bench.sh ]]; then
    mkdir -p "$songs"
    make_in_place_files
    touch "$songs/in-place-complete"
    sync --file-system "$songs"
  fi
} >&2

# Replaces the table after the marker in docs/performance.md.
record() { sed -i -e "/^<!-- $1 -->/r $2" -e "/^<!-- $1 -->/,/^\$/{/^|/d}" docs/performance.md; }

if ! $in_place; then
  table | tee "$songs/table.md"
  ! $write || record measured "$songs/table.md"
fi
in_place_table | tee "$songs/in-place.md"
! $write || record 'measured in place' "$songs/in-place.md"
