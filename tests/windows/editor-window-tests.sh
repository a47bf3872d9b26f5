#!/usr/bin/env bash
# The editor of a Windows build under wine, on a virtual display: a small
# Windows host of the plug-in's format (quor-editor-host.exe for the VST 2
# Quor.dll, quor-clap-editor-host.exe for Quor.clap, quor-vst3-editor-host.exe
# for the Quor.vst3 bundle) opens it in a top-level window, screenshots the
# window, clicks the delay's "on" light and screenshots again. Each
# screenshot must equal, pixel for pixel, the offscreen picture that the
# Linux build draws of the same state (quor-editor-png, from the instrument
# core): the kit draws in software, so the platform window must show exactly
# what was drawn. The host itself checks that the click flipped the
# parameter and that the host heard it as its format's gesture.
#
# Usage: editor-window-tests.sh HOST.exe MODULE PARAMETER EDITOR_PNG SOURCE_ROOT [SCALE HOW]
#   HOST.exe, MODULE  the cross build's host program and plug-in (or bundle)
#   PARAMETER         the delay's "on" light as the format names it (index or id)
#   EDITOR_PNG        the Linux quor-editor-png
#   SCALE, HOW        the display scale (1, 1.5 or 2) and how the host says
#                     it: "dpi", a DPI-aware host on a display of that DPI
#                     (a wine prefix of its own), or "host", the format's
#                     own call; the pictures and the click are at that scale
# QUOR_WINE_KEEP=DIR keeps the pictures in DIR.
# Exit codes: 0 pass, 1 fail, 77 skipped (no cross build, wine, Xvfb or ImageMagick).
set -uo pipefail

if [ $# -ne 5 ] && [ $# -ne 7 ]; then
    sed -n '2,25p' "$0"
    exit 2
fi
host_exe=$1
module=$2
parameter=$3
editor_png=$4
source_root=$5
scale=${6:-1}
how=${7:-host}
case $scale in
1) halves=2 ;;
1.5) halves=3 ;;
2) halves=4 ;;
*) echo "editor-window-tests: SCALE is 1, 1.5 or 2" >&2; exit 2 ;;
esac
case $how in
dpi | host) ;;
*) echo "editor-window-tests: HOW is dpi or host" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
host_name=$(basename "$host_exe" .exe)

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -f "$host_exe" ] && [ -e "$module" ] ||
    skip "no cross build of $host_name and $(basename "$module") (scripts/build-windows.sh makes one)"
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
# The delay's "on" light, (531, 219)-(544, 232) at 1x; the demo patch has it
# lit. At a scale, the middle of its place there: the corner and the size
# each scaled, halves rounded up, as the panel places it.
scaled() { echo $((($1 * halves + 1) / 2)); }
light=$(($(scaled 531) + $(scaled 13) / 2)),$(($(scaled 219) + $(scaled 13) / 2))

"$editor_png" --patch "$patch" --scale "$scale" --output "$work/linux-before.png" ||
    { echo "FAIL: quor-editor-png"; exit 1; }
"$editor_png" --patch "$patch" --scale "$scale" --click "$light" \
    --output "$work/linux-after.png" || { echo "FAIL: quor-editor-png --click"; exit 1; }

host_scale=()
wine_dpi=()
if [ "$scale" != 1 ] && [ "$how" = host ]; then
    host_scale=(--scale "$scale")
elif [ "$scale" != 1 ]; then
    host_scale=(--display-scale "$scale")
    # The display's DPI, in a prefix of wine-run.sh's own.
    wine_dpi=(--dpi $((96 * halves / 2)))
fi
# A prefix of its own, made and removed by wine-run.sh, so no earlier run
# without a display has left a wineserver that cannot open windows.
"$here/wine-run.sh" --display "${wine_dpi[@]}" "$host_exe" \
    "$(windows_path "$module")" --patch "$(windows_path "$patch")" "${host_scale[@]}" \
    --shot "$(windows_path "$work/windows-before.ppm")" --click "$light" \
    --parameter "$parameter" --shot-after "$(windows_path "$work/windows-after.ppm")"
status=$?
[ $status -eq 77 ] && exit 77
failed=0
[ $status -eq 0 ] || { echo "FAIL: $host_name exit code $status"; failed=1; }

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
    echo "$host_name editor tests FAILED"
    exit 1
fi
echo "$host_name editor tests passed"
