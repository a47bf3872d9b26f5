#!/usr/bin/env bash
# Runs the Windows build under wine and compares it with the Linux build:
#   - the plug-in's identity and every parameter's name, label, value and
#     display text (quor-render --list-params), from several starting states:
#     these must be the same bytes (line ends aside: the Windows console
#     writes CR LF);
#   - renders of the demo song and of short scenarios that play every pass
#     type, slope, delay feedback mode and a tempo drop, as raw float32:
#     every sample within TOLERANCE of full scale.
#
# Usage: wine-tests.sh WINDOWS_BIN LINUX_RENDER LINUX_PLUGIN SOURCE_ROOT [TOLERANCE]
#   WINDOWS_BIN   the cross build's bin/ (quor-render.exe and Quor.dll)
#   LINUX_RENDER  the Linux quor-render; LINUX_PLUGIN  the Linux Quor.so
#   TOLERANCE     largest difference allowed per sample (default 1e-6)
# QUOR_WINE_KEEP=DIR keeps the listings and renders in DIR.
# Exit codes: 0 pass, 1 fail, 77 skipped (no cross build, no wine, no python3).
set -uo pipefail

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    sed -n '2,17p' "$0"
    exit 2
fi
windows_bin=$1
linux_render=$2
linux_plugin=$3
source_root=$4
tolerance=${5:-1e-6}
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -f "$windows_bin/quor-render.exe" ] && [ -f "$windows_bin/Quor.dll" ] ||
    skip "no cross build in $windows_bin (scripts/build-windows.sh makes one)"
[ -x "$linux_render" ] && [ -f "$linux_plugin" ] || skip "no Linux quor-render or Quor.so"
wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || skip "wine64 is not installed"
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || { [ -x /usr/lib/wine/wineserver ] && wineserver=/usr/lib/wine/wineserver; }
command -v python3 >/dev/null || skip "python3 is not installed"

work=$(mktemp -d)
source "$(dirname "$0")/wine-prefix.sh"
# Errors of the module loader stay visible: without them a missing DLL only
# shows as exit code 53.
export WINEDEBUG=-all,err+module
# The renders open no window; without a display wine does not look for one.
unset DISPLAY
cleanup() {
    wine_prefix_release
    if [ -n "${QUOR_WINE_KEEP:-}" ]; then
        mkdir -p "$QUOR_WINE_KEEP" && cp -r "$work"/. "$QUOR_WINE_KEEP"/
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Wine shows the whole Unix file system as drive Z:.
windows_path() { printf 'Z:%s' "$(realpath -m "$1")"; }
windows_render() {
    "$wine" "$windows_bin/quor-render.exe" --plugin "$(windows_path "$windows_bin/Quor.dll")" "$@"
}
# The same under the x87 precision that hosts built with Microsoft's compiler
# run at (HostFpuRender.cpp), when the cross build has the program.
host_fpu_render() {
    "$wine" "$windows_bin/quor-render-host-fpu.exe" \
        --plugin "$(windows_path "$windows_bin/Quor.dll")" "$@"
}
variants=(windows)
if [ -f "$windows_bin/quor-render-host-fpu.exe" ]; then
    variants+=(host-fpu)
else
    echo "note: no quor-render-host-fpu.exe; renders at MinGW's x87 precision only"
fi
linux_render() {
    "$linux_render" --plugin "$linux_plugin" "$@"
}

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

python3 "$here/make_scenarios.py" "$work/scenarios" || exit 1
mkdir -p "$work/linux" "$work/windows" "$work/host-fpu"

echo "== parameter texts =="
listings=("default:" "demo:$source_root/examples/demo.patch")
# Notch renames two parameters, Band gives the width in Hz; the demo has the
# delay's damping on, which changes a label.
for name in notch-2 band-4; do
    listings+=("$name:$work/scenarios/$name.patch")
done
for entry in "${listings[@]}"; do
    name=${entry%%:*}
    patch=${entry#*:}
    linux_args=(--list-params)
    windows_args=(--list-params)
    if [ -n "$patch" ]; then
        linux_args+=(--patch "$patch")
        windows_args+=(--patch "$(windows_path "$patch")")
    fi
    linux_render "${linux_args[@]}" >"$work/linux/$name.txt" || fail "Linux listing '$name'"
    windows_render "${windows_args[@]}" >"$work/windows/$name.crlf" ||
        fail "Windows listing '$name' (exit code $?)"
    tr -d '\r' <"$work/windows/$name.crlf" >"$work/windows/$name.txt"
    if diff -u "$work/linux/$name.txt" "$work/windows/$name.txt"; then
        echo "$name: $(wc -l <"$work/linux/$name.txt") lines, identical"
    else
        fail "parameter texts differ from '$name'"
    fi
done
if [ -s "$work/linux/default.txt" ]; then
    echo "-- identity, as both builds report it:"
    sed -n '1,/^parameters:/p' "$work/linux/default.txt" | sed '$d'
fi

echo "== the Windows writer (no libsndfile) writes the WAV file the Linux build writes =="
demo_mid=$source_root/examples/demo.mid
demo_patch=$source_root/examples/demo.patch
windows_render "$(windows_path "$demo_mid")" --patch "$(windows_path "$demo_patch")" --tail 1 \
    -o "$(windows_path "$work/windows/demo.wav")" --quiet ||
    fail "the Windows build did not write a WAV file"
linux_render "$demo_mid" --patch "$demo_patch" --tail 1 -o "$work/linux/demo.wav" --quiet ||
    fail "the Linux build did not write a WAV file"
cmp "$work/windows/demo.wav" "$work/linux/demo.wav" ||
    fail "the Windows WAV file differs from the Linux one"

echo "== renders (tolerance $tolerance of full scale) =="
# A fixed tail: where an automatic one ends depends on samples near -90 dBFS,
# which may differ within the tolerance, and the lengths must match.
renders=("demo $source_root/examples/demo.mid $source_root/examples/demo.patch")
while read -r line; do
    renders+=("$line")
done <"$work/scenarios/scenarios.txt"
largest_file=$work/largest
: >"$largest_file"
for entry in "${renders[@]}"; do
    read -r name song patch <<<"$entry"
    linux_out=$work/linux/$name.raw
    linux_render "$song" --patch "$patch" -o "$linux_out" --format raw --tail 2 --quiet ||
        { fail "Linux render '$name'"; continue; }
    for variant in "${variants[@]}"; do
        out=$work/$variant/$name.raw
        runner=windows_render
        [ "$variant" = host-fpu ] && runner=host_fpu_render
        $runner "$(windows_path "$song")" --patch "$(windows_path "$patch")" \
            -o "$(windows_path "$out")" --format raw --tail 2 --quiet ||
            { fail "$variant render '$name' (exit code $?)"; continue; }
        result=$(python3 "$here/compare_raw.py" "$tolerance" 2 "$linux_out" "$out")
        status=$?
        echo "$name ($variant): $result"
        [ $status -eq 0 ] || fail "$variant render '$name' differs"
        sed -n 's/^largest difference \([^ ]*\) .*/\1/p' <<<"$result" >>"$largest_file"
    done
done
if [ -s "$largest_file" ]; then
    echo "largest difference over all renders: $(sort -g "$largest_file" | tail -n 1)"
fi

if [ $failed -ne 0 ]; then
    echo "wine tests FAILED"
    exit 1
fi
echo "wine tests passed"
exit 0
