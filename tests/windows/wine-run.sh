#!/usr/bin/env bash
# Runs one Windows program under wine, in the test run's shared prefix or a
# throw-away one (wine-prefix.sh).
# Without --display the program gets no display (it must open no window);
# with it, the program runs on a virtual X server (xvfb-run).
# Unix paths in arguments are the caller's to turn into Z:/... paths (wine
# shows the whole file system as drive Z:).
#
# With --dpi N the program runs on a display of N dots per inch (96 is 1x),
# in a prefix of its own whatever the test run shares, so that no other
# program sees it.
#
# Usage: wine-run.sh [--display] [--dpi N] PROGRAM.exe [ARGUMENTS...]
# Exit code: the program's, or 77 when the program, wine or Xvfb is missing.
set -uo pipefail

display=0
if [ "${1:-}" = "--display" ]; then
    display=1
    shift
fi
dpi=
if [ "${1:-}" = "--dpi" ]; then
    dpi=${2:?--dpi needs a number}
    shift 2
    unset QUOR_WINEPREFIX
fi
program=${1:?usage: wine-run.sh [--display] PROGRAM.exe [ARGUMENTS...]}
shift

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -f "$program" ] || skip "no $program (scripts/build-windows.sh builds it)"
wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || skip "wine64 is not installed"
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || { [ -x /usr/lib/wine/wineserver ] && wineserver=/usr/lib/wine/wineserver; }
if [ $display -eq 1 ]; then
    command -v xvfb-run >/dev/null || skip "xvfb-run is not installed"
fi

source "$(dirname "$0")/wine-prefix.sh"
# Errors of the module loader stay visible: without them a missing DLL only
# shows as exit code 53.
export WINEDEBUG=-all,err+module
cleanup() {
    wine_prefix_release
}
trap cleanup EXIT

if [ -n "$dpi" ]; then
    env -u DISPLAY "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$dpi" /f >/dev/null || { echo "wine-run: cannot set the display's DPI"; exit 1; }
    # That server started without a display and could open no window.
    [ -n "$wineserver" ] && "$wineserver" -k >/dev/null 2>&1
fi
# A screen that holds the editor at 2x.
if [ $display -eq 1 ]; then
    xvfb-run -a -s "-screen 0 1600x1000x24" "$wine" "$program" "$@"
else
    env -u DISPLAY "$wine" "$program" "$@"
fi
