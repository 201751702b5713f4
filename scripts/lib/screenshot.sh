#!/usr/bin/env bash
# Takes a screenshot of the program after "EnumMostTop" (needs DISPLAY and a
# running wineserver; see scripts/run).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$WINE64" "$ROOT/build/win64/wintree_screenshot.exe" "$1" </dev/null
