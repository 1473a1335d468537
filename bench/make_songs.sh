#!/usr/bin/env bash
# Makes the benchmark's files in FOLDER, about 4 GB of them. The formats' tools encode the audio, and the benchmark
# PROGRAM tags it, since no tool puts a cover into all of them.
set -euo pipefail
program=$(realpath "$1")
mkdir -p "$2"
cd "$2"

encode() { ffmpeg -nostdin -v error -y "$@"; }

# Plays song.FORMAT over and over, up to the limit that the further arguments set.
repeat() {
  local format=$1 name=$2 options=(-c copy)
  shift 2
  # The headers of these two count the samples, which copied frames would leave wrong.
  [[ $format != flac && $format != wv ]] || options=(-compression_level 0)
  [[ $format != m4a ]] || options+=(-movflags +faststart)
  encode -stream_loop -1 -i "song.$format" "${options[@]}" "$@" "$name.$format"
}

make_files() {
  local format=$1 count
  if [[ $format == wv ]]; then
    # Made by wavpack as the song was, with the RIFF header inside, so that the two differ in their length alone.
    encode -stream_loop -1 -i song.wav -t 3600 -f wav - | wavpack -q -y -i - -o hour.wv
  else
    repeat "$format" hour -t 3600
  fi
  repeat "$format" large -fs $((256 << 20))
  for count in 1000 10000; do
    cp "song.$format" "fields$count.$format"
    "$program" fields "fields$count.$format" "$count"
  done
  "$program" tag "song.$format"
  "$program" tag "hour.$format"
}

# Decoders stop at the picture's end, so zeros can bring it to its size.
encode -f lavfi -i 'testsrc=size=500x500,noise=alls=20' -frames:v 1 -q:v 5 cover.jpg
truncate -s 90000 cover.jpg

encode -f lavfi -i 'anoisesrc=duration=180:color=pink:amplitude=0.1:sample_rate=44100:seed=1' -ac 2 -bitexact song.wav
encode -i song.wav -b:a 192k song.mp3
encode -i song.wav -b:a 192k -movflags +faststart song.m4a
encode -i song.wav -b:a 192k song.wma
flac -s -f -o song.flac song.wav
oggenc -Q -q 6 -o song.ogg song.wav
opusenc --quiet --bitrate 128 song.wav song.opus
wavpack -q -y song.wav -o song.wv

jobs=()
for song in song.*; do
  make_files "${song#song.}" &
  jobs+=($!)
done
for job in "${jobs[@]}"; do wait "$job"; done
