#!/usr/bin/env bash
# The release archives as a user meets them: each is unpacked into an empty
# folder and renders the demo from there with nothing else around, the Linux
# one natively and the Windows one under wine.
# Usage: archive-tests.sh SOURCE_ROOT LINUX_BIN [WINDOWS_BIN]
# Exit codes: 0 pass, 1 fail, 77 skipped (no zip/unzip, or for Windows no
# cross build or wine).
set -uo pipefail
root=${1:?usage: archive-tests.sh SOURCE_ROOT LINUX_BIN [WINDOWS_BIN]}
linux_bin=${2:?usage: archive-tests.sh SOURCE_ROOT LINUX_BIN [WINDOWS_BIN]}
windows_bin=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

bash "$root/scripts/make-archives.sh" "$linux_bin" "${windows_bin:-$work/none}" "$work/dist" ||
    fail "make-archives.sh"

linux=$(ls "$work"/dist/*-linux-x86_64.tar.gz) || fail "no Linux archive"
mkdir "$work/linux" && tar -C "$work/linux" -xzf "$linux" || fail "cannot unpack $linux"
folder=$(ls -d "$work"/linux/*/)
for file in Quor.so Quor.vst3/Contents/x86_64-linux/Quor.so quor-render quor-editor-png README.md \
    LICENSE LICENSE.LiberationFonts docs/parameters.md docs/installing.md examples/demo.patch \
    quor quor.desktop quor.svg; do
    [ -e "$folder/$file" ] || fail "the Linux archive has no $file"
done
# The README inside speaks to someone holding the archive, not a checkout,
# and names what the binaries need, as read from them.
readme_check() { # folder archive-name needs...
    local readme=$1/README.md name=$2
    shift 2
    ! grep -qE 'build/bin|build-mingw|scripts/|@[A-Z_]+@' "$readme" ||
        fail "the $name README speaks of the source tree: $(grep -E 'build/bin|build-mingw|scripts/|@[A-Z_]+@' "$readme" | head -1)"
    for need in "$@"; do
        grep -q -- "$need" "$readme" || fail "the $name README does not list $need"
    done
}
readme_check "$folder" Linux 'glibc [0-9.]* or newer' 'GLIBCXX_3\.4\.' 'libsndfile.so.1.*libsndfile1' \
    'libX11.so.6.*libx11-6'
"$folder/quor-editor-png" --patch "$folder/examples/demo.patch" --output "$work/editor.png" ||
    fail "the unpacked quor-editor-png did not draw the editor"
(cd "$folder" && ./quor-render examples/demo.mid -o demo.wav --patch examples/demo.patch \
    --tail 1 --quiet) || fail "the unpacked quor-render did not render the demo"
[ "$(stat -c %s "$folder/demo.wav")" -gt 1000000 ] || fail "the Linux demo render is too short"
echo "PASS: $(basename "$linux")"

[ -n "$windows_bin" ] || exit 0
[ -f "$windows_bin/Quor.dll" ] || { echo "SKIP: no cross build in $windows_bin"; exit 77; }
command -v unzip >/dev/null || { echo "SKIP: unzip is not installed"; exit 77; }
windows=$(ls "$work"/dist/*-windows-x64.zip) || fail "no Windows archive"
mkdir "$work/windows" && unzip -q "$windows" -d "$work/windows" || fail "cannot unpack $windows"
folder=$(ls -d "$work"/windows/*/)
for file in Quor.dll Quor.vst3/Contents/x86_64-win/Quor.vst3 quor-render.exe README.md LICENSE \
    docs/parameters.md docs/installing.md; do
    [ -e "$folder/$file" ] || fail "the Windows archive has no $file"
done
readme_check "$folder" Windows '64-bit Windows' 'KERNEL32.DLL'
# Its quor-render finds Quor.dll beside itself, as on a user's machine, and
# writes a WAV file that libsndfile's sndfile-info (or sox) reads back.
(cd "$folder" && "$root/tests/windows/wine-run.sh" ./quor-render.exe examples/demo.mid \
    -o demo.wav --patch examples/demo.patch --tail 1 --quiet)
status=$?
[ $status -eq 77 ] && exit 77
[ $status -eq 0 ] || fail "the unpacked quor-render.exe did not render the demo"
[ "$(stat -c %s "$folder/demo.wav")" -gt 1000000 ] || fail "the Windows demo render is too short"
if command -v soxi >/dev/null; then
    [ "$(soxi -c "$folder/demo.wav")" = 2 ] && [ "$(soxi -t "$folder/demo.wav")" = wav ] ||
        fail "the Windows demo WAV does not read back as a stereo WAV file"
fi
echo "PASS: $(basename "$windows")"
