#!/usr/bin/env bash
# Packs the plug-in builds that exist into release archives a user downloads,
# unpacks and copies from: quor-VERSION-linux-x86_64.tar.gz and
# quor-VERSION-windows-x64.zip, each one folder with the plug-ins, quor-render,
# the demo song and patch, the README, the parameter reference and the licences.
# Usage: make-archives.sh LINUX_BIN WINDOWS_BIN OUT_DIR
#   LINUX_BIN    a Linux build's bin/ (Quor.so, quor-render, and any other format)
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

# The files every archive carries besides the builds.
add_documents() { # folder
    mkdir -p "$1/docs" "$1/examples"
    cp "$root/README.md" "$root/LICENSE" "$1/"
    cp "$root/gui/LICENSE.LiberationFonts" "$1/"
    cp "$root/docs/parameters.md" "$root/docs/editor.png" "$1/docs/"
    cp "$root/examples/demo.mid" "$root/examples/demo.patch" "$1/examples/"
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
add_builds "$linux_bin" "$work/$linux" Quor.so Quor.lv2 Quor.clap Quor.vst3 quor-render
add_documents "$work/$linux"
tar -C "$work" -czf "$out/$linux.tar.gz" "$linux"
echo "$out/$linux.tar.gz"

if [ -f "$windows_bin/Quor.dll" ] && [ -f "$windows_bin/quor-render.exe" ]; then
    windows=quor-$version-windows-x64
    mkdir -p "$work/$windows"
    add_builds "$windows_bin" "$work/$windows" Quor.dll Quor.clap Quor.vst3 quor-render.exe
    add_documents "$work/$windows"
    (cd "$work" && rm -f "$out/$windows.zip" && zip -qr "$out/$windows.zip" "$windows")
    echo "$out/$windows.zip"
fi
