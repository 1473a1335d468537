#!/usr/bin/env bash
# Runs a Windows program under Wine, without a display and with a prefix of its own under build/.
set -euo pipefail

WINEPREFIX="$(cd "$(dirname "$0")/.." && pwd)/build/wine"
export WINEPREFIX WINEDEBUG=-all LC_ALL=C.UTF-8
# No offers to install Mono or Gecko; a wmvcore.dll beside the program goes before Wine's own. The caller's
# overrides win.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;wmvcore=n,b;${WINEDLLOVERRIDES:-}"
unset DISPLAY

# Wine's background processes are started first and apart: they would hold the caller's output pipes open.
mkdir -p "$WINEPREFIX"
flock --close "$WINEPREFIX" wine cmd /c exit </dev/null &>/dev/null
exec wine "$@"
