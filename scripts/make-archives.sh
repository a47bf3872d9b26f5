#!/usr/bin/env bash
# Packs the plug-in builds that exist into release archives a user downloads,
# unpacks and copies from: quor-VERSION-linux-x86_64.tar.gz and
# quor-VERSION-windows-x64.zip, each one folder with the plug-ins, the
# programs, the demo song and patch, a README written for the archive that
# lists what the binaries need to run, the manual, the installing notes, the
# parameter reference and the licences.
# Usage: make-archives.sh LINUX_BIN WINDOWS_BIN OUT_DIR
#   LINUX_BIN    a Linux build's bin/ (Quor.so, quor-render, quor-editor-png, and any other format)
#   WINDOWS_BIN  the cross build's bin/ (Quor.dll, quor-render.exe); skipped if absent
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_bin=${1:?usage: make-archives.sh LINUX_BIN WINDOWS_BIN OUT_DIR}
windows_bin=${2:?usage: make-archives.sh LINUX_BIN WINDOWS_BIN OUT_DIR}
out=${3:?usage: make-archives.sh LINUX_BIN WINDOWS_BIN OUT_DIR}
version=$(sed -n 's/.*kVersion = "\([0-9.]*\)".*/\1/p' "$root/core/ProductInfo.h")
[ -n "$version" ] || { echo "make-archives: no version in core/ProductInfo.h" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files every archive carries besides the builds, and its README with
# what the builds in it need to run.
add_documents() { # folder README-template
    mkdir -p "$1/docs" "$1/examples"
    cp "$root/LICENSE" "$root/gui/LICENSE.LiberationFonts" "$1/"
    for document in manual.md installing.md parameters.md; do
        [ -f "$root/docs/$document" ] &&
            bash "$root/scripts/copy-doc.sh" "$root/docs/$document" "$1/docs/$document"
    done
    cp "$root/docs/editor.png" "$1/docs/"
    cp "$root/examples/demo.mid" "$root/examples/demo.patch" "$1/examples/"
    local needs packages
    needs=$(bash "$root/scripts/runtime-needs.sh" "$1")
    packages=$(echo "$needs" | sed -n 's/.*package `\([^`]*\)`.*/\1/p' | paste -sd' ')
    awk -v version="$version" -v needs="$needs" -v packages="$packages" '
        { gsub(/@VERSION@/, version); gsub(/@DEBIAN_PACKAGES@/, packages) }
        /^@RUNTIME_NEEDS@$/ { print needs; next }
        { print }' "$2" >"$1/README.md"
}

# Copies each build that exists; a plug-in bundle is a folder.
add_builds() { # from to names...
    local from=$1 to=$2
    shift 2
    for name in "$@"; do
        [ -e "$from/$name" ] && cp -r "$from/$name" "$to/"
    done
    return 0
}

[ -f "$linux_bin/Quor.so" ] && [ -x "$linux_bin/quor-render" ] ||
    { echo "make-archives: no Linux build in $linux_bin" >&2; exit 1; }
linux=quor-$version-linux-x86_64
mkdir -p "$work/$linux"
add_builds "$linux_bin" "$work/$linux" Quor.so Quor.lv2 Quor.clap Quor.vst3 quor-render \
    quor-editor-png quor
cp "$root/packaging/linux/quor.desktop" "$root/packaging/linux/quor.svg" "$work/$linux/"
add_documents "$work/$linux" "$root/packaging/archive/README-linux.md"
tar -C "$work" -czf "$out/$linux.tar.gz" "$linux"
echo "$out/$linux.tar.gz"

if [ -f "$windows_bin/Quor.dll" ] && [ -f "$windows_bin/quor-render.exe" ]; then
    windows=quor-$version-windows-x64
    mkdir -p "$work/$windows"
    add_builds "$windows_bin" "$work/$windows" Quor.dll Quor.clap Quor.vst3 quor-render.exe \
        quor.exe
    add_documents "$work/$windows" "$root/packaging/archive/README-windows.md"
    (cd "$work" && rm -f "$out/$windows.zip" && zip -qr "$out/$windows.zip" "$windows")
    echo "$out/$windows.zip"
fi
