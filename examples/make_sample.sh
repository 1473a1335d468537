#!/usr/bin/env bash
# Writes a small MP3 file to the standard output: an ID3v2.3 tag with a cover of one pixel, and a second of silence.
set -euo pipefail

# The arguments are formats for printf. Everything is short enough for sizes of one byte.
sized() { printf '\\0\\0\\0\\x%02x' "$(printf "$1" | wc -c)"; }
frame() { printf '%s' "$1$(sized "$2")\\x00\\x00$2"; }

pixel='GIF87a\x01\x00\x01\x00\x80\x00\x00\x20\x60\xc0\x00\x00\x00'
pixel+=',\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;'
frames=$(frame TIT2 '\x00Silence')$(frame TPE1 '\x00Nobody')$(frame TRCK '\x001/9')
frames+=$(frame APIC "\\x00image/gif\\x00\\x03\\x00$pixel")
printf "ID3\\x03\\x00\\x00$(sized "$frames")$frames"

# MPEG-1 Layer III frames of 128 kbit/s at 48000 Hz.
for _ in {1..42}; do
  printf '\xff\xfb\x94\x04'
  head -c 380 /dev/zero
done
