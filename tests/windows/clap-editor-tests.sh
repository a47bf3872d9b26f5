#!/usr/bin/env bash
# The editor of the Windows build's Quor.clap under wine, on a virtual
# display: a small Windows CLAP host (quor-clap-editor-host.exe) creates its
# win32 GUI in a top-level window, drives it with its timer, screenshots the
# window, clicks the delay's "on" light and screenshots again. Each
# screenshot must equal, pixel for pixel, the offscreen picture that the
# Linux build draws of the same state (quor-editor-png): the same panel,
# drawn in software. The host itself checks that the click flipped the
# parameter and reached it as a gesture begin, a value and a gesture end.
#
# Usage: clap-editor-tests.sh WINDOWS_BIN EDITOR_PNG SOURCE_ROOT
#   WINDOWS_BIN  the cross build's bin/ (quor-clap-editor-host.exe and Quor.clap)
#   EDITOR_PNG   the Linux quor-editor-png (which draws from the core)
# QUOR_WINE_KEEP=DIR keeps the pictures in DIR.
# Exit codes: 0 pass, 1 fail, 77 skipped (no cross build, wine, Xvfb or ImageMagick).
set -uo pipefail

if [ $# -ne 3 ]; then
    sed -n '2,16p' "$0"
    exit 2
fi
windows_bin=$1
editor_png=$2
source_root=$3
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -f "$windows_bin/quor-clap-editor-host.exe" ] && [ -f "$windows_bin/Quor.clap" ] ||
    skip "no cross build in $windows_bin (scripts/build-windows.sh makes one)"
[ -x "$editor_png" ] || skip "no Linux quor-editor-png"
command -v compare >/dev/null || skip "ImageMagick's compare is not installed"

work=$(mktemp -d)
cleanup() {
    if [ -n "${QUOR_WINE_KEEP:-}" ]; then
        mkdir -p "$QUOR_WINE_KEEP" && cp -r "$work"/. "$QUOR_WINE_KEEP"/
    fi
    rm -rf "$work"
}
trap cleanup EXIT
windows_path() { printf 'Z:%s' "$(realpath -m "$1")"; }

patch=$source_root/examples/demo.patch
# The delay's "on" light, (531, 219)-(544, 232); the demo patch has it lit.
light=537,225
delay_on=601 # its CLAP id

"$editor_png" --patch "$patch" --output "$work/linux-before.png" ||
    { echo "FAIL: quor-editor-png"; exit 1; }
"$editor_png" --patch "$patch" --click "$light" \
    --output "$work/linux-after.png" || { echo "FAIL: quor-editor-png --click"; exit 1; }

# A prefix of its own, made and removed by wine-run.sh, so no earlier run
# without a display has left a wineserver that cannot open windows.
"$here/wine-run.sh" --display "$windows_bin/quor-clap-editor-host.exe" \
    "$(windows_path "$windows_bin/Quor.clap")" --patch "$(windows_path "$patch")" \
    --shot "$(windows_path "$work/windows-before.ppm")" --click "$light" \
    --parameter "$delay_on" --shot-after "$(windows_path "$work/windows-after.ppm")"
status=$?
[ $status -eq 77 ] && exit 77
failed=0
[ $status -eq 0 ] || { echo "FAIL: quor-clap-editor-host exit code $status"; failed=1; }

differing() { # pixels that differ between two pictures
    compare -metric AE "$1" "$2" null: 2>&1 >/dev/null
}
for moment in before after; do
    if [ ! -f "$work/windows-$moment.ppm" ]; then
        echo "FAIL: no screenshot $moment the click"
        failed=1
        continue
    fi
    count=$(differing "$work/linux-$moment.png" "$work/windows-$moment.ppm")
    echo "screenshot $moment the click: $count pixels differ from the offscreen picture"
    [ "$count" = "0" ] || failed=1
done
if [ -f "$work/windows-after.ppm" ]; then
    count=$(differing "$work/windows-before.ppm" "$work/windows-after.ppm")
    echo "the click changed $count pixels of the window"
    [ "$count" != "0" ] || { echo "FAIL: the window did not change"; failed=1; }
fi

if [ $failed -ne 0 ]; then
    echo "CLAP editor tests FAILED"
    exit 1
fi
echo "CLAP editor tests passed"
