# Shared by the scripts: paths, the Wine environment, a private display.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="${WINTREE_WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: the program needs neither, and their installers would ask.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64

XVFB_PID=""
WINESERVER_STARTED=""
# What Wine is started through: empty, or a CPU pinning (see pin_to_core).
WINE_LAUNCHER=()

# Runs the wineserver and every Wine process started after this (they inherit
# it) on the one given core. Call before start_wineserver.
pin_to_core() {
    WINE_LAUNCHER=(taskset -c "$1")
}

# Starts Xvfb on a free display number and exports DISPLAY.
start_private_display() {
    local fdfile
    fdfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    local tries=0
    while [ ! -s "$fdfile" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "Xvfb did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}

# Keeps one wineserver for this prefix running until stop_all.
# Wine's own service processes are started here too, with their output sent
# away: started later, they would inherit and hold open the pipes of whatever
# ran first (a test runner would then wait for them forever).
start_wineserver() {
    "${WINE_LAUNCHER[@]}" "$WINESERVER" -p </dev/null >/dev/null 2>&1
    WINESERVER_STARTED=1
    "${WINE_LAUNCHER[@]}" "$WINE64" wineboot </dev/null >/dev/null 2>&1 || true
}

stop_all() {
    if [ -n "$WINESERVER_STARTED" ]; then
        "$WINESERVER" -k 2>/dev/null || true
        "$WINESERVER" -w 2>/dev/null || true
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
}
