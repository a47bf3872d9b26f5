#!/usr/bin/env bash
# Runs the Windows build's Quor.clap under wine and compares it with the Linux
# build's: the CLAP scenario of tests/clap/ClapRender.cpp rendered by
# quor-clap-render.exe (every sample within TOLERANCE of full scale), and
# every parameter's info, values, texts and parses in each filter mode (the
# same bytes, line ends aside).
#
# Usage: clap-wine-tests.sh WINDOWS_BIN LINUX_CLAP_RENDER LINUX_CLAP [TOLERANCE]
#   WINDOWS_BIN        the cross build's bin/ (quor-clap-render.exe, Quor.clap)
#   LINUX_CLAP_RENDER  the Linux quor-clap-render; LINUX_CLAP  the Linux Quor.clap
#   TOLERANCE          largest difference allowed per sample (default 1e-6)
# QUOR_WINE_KEEP=DIR keeps the renders and listings in DIR.
# Exit codes: 0 pass, 1 fail, 77 skipped (no cross build, no wine, no python3).
set -uo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    sed -n '2,13p' "$0"
    exit 2
fi
windows_bin=$1
linux_render=$2
linux_clap=$3
tolerance=${4:-1e-6}
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -f "$windows_bin/quor-clap-render.exe" ] && [ -f "$windows_bin/Quor.clap" ] ||
    skip "no CLAP cross build in $windows_bin (scripts/build-windows.sh makes one)"
[ -x "$linux_render" ] && [ -f "$linux_clap" ] || skip "no Linux quor-clap-render or Quor.clap"
wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || skip "wine64 is not installed"
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || { [ -x /usr/lib/wine/wineserver ] && wineserver=/usr/lib/wine/wineserver; }
command -v python3 >/dev/null || skip "python3 is not installed"

work=$(mktemp -d)
export WINEPREFIX
WINEPREFIX=$(mktemp -d)
export WINEDEBUG=-all,err+module
unset DISPLAY
cleanup() {
    [ -n "$wineserver" ] && "$wineserver" -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
    if [ -n "${QUOR_WINE_KEEP:-}" ]; then
        mkdir -p "$QUOR_WINE_KEEP" && cp -r "$work"/. "$QUOR_WINE_KEEP"/
    fi
    rm -rf "$work"
}
trap cleanup EXIT
windows_path() { printf 'Z:%s' "$(realpath -m "$1")"; }

failed=0
"$linux_render" "$linux_clap" "$work/linux.raw" --texts "$work/linux.txt" || {
    echo "FAIL: the Linux render failed"
    exit 1
}
"$wine" "$windows_bin/quor-clap-render.exe" "$(windows_path "$windows_bin/Quor.clap")" \
    "$(windows_path "$work/windows.raw")" --texts "$(windows_path "$work/windows.txt")" || {
    echo "FAIL: quor-clap-render.exe failed under wine"
    exit 1
}
tr -d '\r' <"$work/windows.txt" >"$work/windows-lf.txt"
if cmp -s "$work/linux.txt" "$work/windows-lf.txt"; then
    echo "ok: parameter info and texts identical ($(wc -l <"$work/linux.txt") lines)"
else
    echo "FAIL: parameter info or texts differ:"
    diff "$work/linux.txt" "$work/windows-lf.txt" | head -20
    failed=1
fi
if python3 "$here/compare_raw.py" "$tolerance" 2 "$work/linux.raw" "$work/windows.raw"; then
    echo "ok: the CLAP scenario's audio matches within $tolerance"
else
    echo "FAIL: the CLAP scenario's audio differs"
    failed=1
fi
exit $failed
