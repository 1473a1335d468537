#!/usr/bin/env bash
# Makes a short song in every container that the formats' own tools can write, in the folder given.
# All are 2 s of stereo at 44100 Hz (Opus: 48000), titled "Old title" by "Old artist" where the tool can tag.
# A second argument gives another length in seconds.
set -euo pipefail
mkdir -p "$1"
cd "$1"
seconds=${2:-2}

encode() { ffmpeg -nostdin -v error -y "$@"; }
tags=(-metadata 'title=Old title' -metadata 'artist=Old artist')
song() { encode -i plain.wav "${tags[@]}" "$@"; }

encode -f lavfi -i "sine=frequency=440:duration=$seconds" -ac 2 -bitexact plain.wav
for picture in cover.jpg cover.png cover.bmp; do encode -f lavfi -i testsrc=size=64x32 -frames:v 1 "$picture"; done

song song.wav
song -rf64 always -f wav song.rf64
song -write_id3v2 1 song.aiff
song -id3v2_version 3 song.mp3
song -c:a aac song.m4a
song -c:a aac -movflags +faststart faststart.m4a
song -c:a wmav2 song.wma
encode -f lavfi -i "testsrc=size=64x32:duration=$seconds" -i plain.wav "${tags[@]}" -c:v libtheora -c:a libvorbis song.ogv

flac -s -f -T 'TITLE=Old title' -T 'ARTIST=Old artist' -o song.flac plain.wav
flac -s -f --ogg -T 'TITLE=Old title' -T 'ARTIST=Old artist' -o song.oga plain.wav
oggenc -Q -t 'Old title' -a 'Old artist' -o song.ogg plain.wav
opusenc --quiet --title 'Old title' --artist 'Old artist' plain.wav song.opus
wavpack -q -y -w 'Title=Old title' -w 'Artist=Old artist' plain.wav -o song.wv
mpcenc --silent --overwrite --title 'Old title' --artist 'Old artist' plain.wav song.mpc </dev/null
