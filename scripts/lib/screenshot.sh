#!/usr/bin/env bash
# Takes a screenshot of the program after "EnumMostTop", or with "pick" as
# second argument after a pick at cursor (needs DISPLAY and a running
# wineserver; see scripts/run).
#
#   screenshot.sh [--dpi N] OUTPUT.png [pick]
#
# With --dpi N the program runs on a screen of N DPI: in a copy of the Wine
# prefix (build/wineprefix-Ndpi) whose LogPixels is N, with a wineserver of
# its own that is stopped afterwards. Wine reads LogPixels when it starts, so
# the value is set first and that wineserver started again. The user's prefix
# and its wineserver are left as they are; without a display a private one
# is used. The program and the tool must be built (scripts/build win64).
set -euo pipefail
source "$(dirname "$0")/common.sh"

dpi=""
if [ "${1:-}" = "--dpi" ]; then
    dpi="$2"
    shift 2
fi
if [ -z "$dpi" ]; then
    "$WINE64" "$ROOT/build/win64/wintree_screenshot.exe" "$@" </dev/null
    exit
fi

output="$(realpath -m "$1")"
shift
export LANG="${WINTREE_LANG:-ja_JP.UTF-8}"
base="$WINEPREFIX"
if [ ! -f "$base/system.reg" ]; then
    echo "screenshot: no Wine prefix in $base (run scripts/setup)" >&2
    exit 1
fi
export WINEPREFIX="$ROOT/build/wineprefix-${dpi}dpi"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    cp -a "$base" "$WINEPREFIX"
fi

trap stop_all EXIT
[ -n "${DISPLAY:-}" ] || start_private_display
"$WINESERVER" -p </dev/null >/dev/null 2>&1
WINESERVER_STARTED=1
"$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true
start_wineserver
"$WINE64" "$ROOT/build/win64/wintree_screenshot.exe" "$output" "$@" </dev/null
