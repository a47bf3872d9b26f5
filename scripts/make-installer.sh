#!/usr/bin/env bash
# Packs the Windows cross build into the installer
# OUT_DIR/quor-VERSION-windows-x64-setup.exe with NSIS: the files listed in
# packaging/windows/quor.files, installed by packaging/windows/quor.nsi.
# Usage: make-installer.sh WINDOWS_BIN OUT_DIR
#   WINDOWS_BIN  the cross build's bin/ (Quor.dll, Quor.clap, Quor.vst3, quor-render.exe)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_bin=$(cd "${1:?usage: make-installer.sh WINDOWS_BIN OUT_DIR}" && pwd)
out=${2:?usage: make-installer.sh WINDOWS_BIN OUT_DIR}
packaging=$root/packaging/windows

fail() {
    echo "make-installer: $*" >&2
    exit 1
}
command -v makensis >/dev/null || fail "makensis is missing (scripts/install-deps.sh installs nsis)"
command -v x86_64-w64-mingw32-strip >/dev/null ||
    fail "x86_64-w64-mingw32-strip is missing (scripts/install-deps.sh installs it)"
version=$(sed -n 's/.*kVersion = "\([0-9.]*\)".*/\1/p' "$root/core/ProductInfo.h")
[ -n "$version" ] || fail "no version in core/ProductInfo.h"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
roots=(program vst2 vst3 clap)

# Everything is laid out first under stage/ROOT/, so that the files the
# uninstaller deletes are the files the installer holds, one for one.
stage=$work/stage
while read -r from to flag; do
    case $from in '' | '#'*) continue ;; esac
    case $from in
    bin/*) path=$windows_bin/${from#bin/} ;;
    src/*) path=$root/${from#src/} ;;
    *) fail "quor.files: '$from' is neither bin/… nor src/…" ;;
    esac
    case " ${roots[*]} " in *" ${to%%/*} "*) ;; *) fail "quor.files: unknown root in '$to'" ;; esac
    if [ ! -e "$path" ]; then
        [ "${flag:-}" = optional ] && continue
        fail "$from is missing ($path)"
    fi
    mkdir -p "$(dirname "$stage/$to")"
    case $path in
    *.md) bash "$root/scripts/copy-doc.sh" "$path" "$stage/$to" ;;
    *) cp -r "$path" "$stage/$to" ;;
    esac
done <"$packaging/quor.files"

# The debugging data stays in the build, not on users' disks.
find "$stage" -type f | while read -r file; do
    if [ "$(head -c 2 "$file")" = MZ ]; then x86_64-w64-mingw32-strip "$file"; fi
done

# ROOT and a path below it as NSIS names them.
nsis_path() { # root relative-path
    local path=${2#.}
    printf '${ROOT_%s}%s' "$1" "$(printf '%s' "${path:+\\$path}" | tr / '\\')"
}
{
    for name in "${roots[@]}"; do
        echo "!macro QuorInstall_$name"
        if [ -d "$stage/$name" ]; then
            (cd "$stage/$name" && find . -type f | sed 's|^\./||' | sort) | while read -r file; do
                echo "    SetOutPath \"$(nsis_path "$name" "$(dirname "$file")")\""
                echo "    File \"$stage/$name/$file\""
            done
        fi
        echo "!macroend"
        echo "!macro QuorRemove_$name"
        if [ -d "$stage/$name" ]; then
            (cd "$stage/$name" && find . -type f | sed 's|^\./||' | sort) | while read -r file; do
                echo "    Delete \"$(nsis_path "$name" "$file")\""
            done
            # Deepest first, so each folder is empty when its turn comes.
            (cd "$stage/$name" && find . -mindepth 1 -depth -type d | sed 's|^\./||') |
                while read -r folder; do
                    echo "    RMDir \"$(nsis_path "$name" "$folder")\""
                done
        fi
        echo "!macroend"
    done
} >"$work/files.nsh"

setup=$out/quor-$version-windows-x64-setup.exe
tr -d '\r' <"$root/LICENSE" | sed 's/$/\r/' >"$work/LICENSE.txt"
makensis -V2 -NOCD -DVERSION="$version" -DFILES="$work/files.nsh" -DLICENSE="$work/LICENSE.txt" \
    -DOUTFILE="$setup" "$packaging/quor.nsi" >"$work/makensis.log" ||
    { cat "$work/makensis.log" >&2; fail "makensis failed"; }
echo "$setup"
