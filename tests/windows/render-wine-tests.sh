#!/usr/bin/env bash
# Runs a Windows build's plug-in module under wine and compares it with the
# Linux build's, for the formats whose test programs render a fixed scenario
# through a module given by path (quor-clap-render for Quor.clap,
# tests/clap/ClapRender.cpp; quor-vst3-render for the Quor.vst3 bundle,
# tests/vst3/Vst3Render.cpp): the scenario's audio (every sample within
# TOLERANCE of full scale; 0 asks for the same bits) and every parameter's
# info, values, texts and parses in each filter mode (the same bytes, line
# ends aside).
#
# Usage: render-wine-tests.sh WINDOWS_RENDER.exe WINDOWS_MODULE LINUX_RENDER LINUX_MODULE [TOLERANCE]
#   WINDOWS_RENDER.exe, WINDOWS_MODULE  the cross build's program and module (or bundle)
#   LINUX_RENDER, LINUX_MODULE          the Linux build's
#   TOLERANCE  largest difference allowed per sample (default 1e-6)
# QUOR_WINE_KEEP=DIR keeps the renders and listings in DIR.
# Exit codes: 0 pass, 1 fail, 77 skipped (no cross build, no wine, no python3).
set -uo pipefail

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    sed -n '2,17p' "$0"
    exit 2
fi
windows_render=$1
windows_module=$2
linux_render=$3
linux_module=$4
tolerance=${5:-1e-6}
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$windows_module")

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -f "$windows_render" ] && [ -e "$windows_module" ] ||
    skip "no $name cross build for $windows_render (scripts/build-windows.sh makes one)"
[ -x "$linux_render" ] && [ -e "$linux_module" ] || skip "no Linux $linux_render or $linux_module"
wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || skip "wine64 is not installed"
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || { [ -x /usr/lib/wine/wineserver ] && wineserver=/usr/lib/wine/wineserver; }
command -v python3 >/dev/null || skip "python3 is not installed"

work=$(mktemp -d)
source "$(dirname "$0")/wine-prefix.sh"
export WINEDEBUG=-all,err+module
unset DISPLAY
cleanup() {
    wine_prefix_release
    if [ -n "${QUOR_WINE_KEEP:-}" ]; then
        mkdir -p "$QUOR_WINE_KEEP" && cp -r "$work"/. "$QUOR_WINE_KEEP"/
    fi
    rm -rf "$work"
}
trap cleanup EXIT
windows_path() { printf 'Z:%s' "$(realpath -m "$1")"; }

failed=0
"$linux_render" "$linux_module" "$work/linux.raw" --texts "$work/linux.txt" || {
    echo "FAIL: the Linux render failed"
    exit 1
}
"$wine" "$windows_render" "$(windows_path "$windows_module")" \
    "$(windows_path "$work/windows.raw")" --texts "$(windows_path "$work/windows.txt")" || {
    echo "FAIL: $(basename "$windows_render") failed under wine"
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
    echo "ok: the $name scenario's audio matches within $tolerance"
else
    echo "FAIL: the $name scenario's audio differs"
    failed=1
fi
exit $failed
