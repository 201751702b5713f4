#!/usr/bin/env bash
# Takes a screenshot of the program after "EnumMostTop", or with "pick" as
# second argument after a pick at cursor (needs DISPLAY and a running
# wineserver; see scripts/run).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$WINE64" "$ROOT/build/win64/wintree_screenshot.exe" "$@" </dev/null
