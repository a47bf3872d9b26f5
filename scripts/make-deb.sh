#!/usr/bin/env bash
# Packs a Linux build into the Debian package OUT_DIR/quor_VERSION_amd64.deb
# with Debian's own tools: the files listed in packaging/debian/quor.install,
# man pages made by help2man from each program's --help, the changelog and a
# machine-readable copyright file built from LICENSE and the fonts' licence,
# and Depends worked out from the binaries by dpkg-shlibdeps.
# Usage: make-deb.sh LINUX_BIN OUT_DIR
#   LINUX_BIN  a Linux build's bin/ (the plug-ins, quor-render, quor-editor-png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_bin=$(cd "${1:?usage: make-deb.sh LINUX_BIN OUT_DIR}" && pwd)
out=${2:?usage: make-deb.sh LINUX_BIN OUT_DIR}
packaging=$root/packaging/debian

fail() {
    echo "make-deb: $*" >&2
    exit 1
}
for tool in dpkg-deb dpkg-shlibdeps dpkg-gencontrol dpkg-parsechangelog help2man strip; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
version=$(sed -n 's/.*kVersion = "\([0-9.]*\)".*/\1/p' "$root/core/ProductInfo.h")
changelog_version=$(dpkg-parsechangelog -l "$packaging/changelog" -S Version)
[ "$version" = "$changelog_version" ] ||
    fail "packaging/debian/changelog is at $changelog_version, the code at $version: add an entry"
# Every date inside the package is the release's, so the same build packs into
# the same bytes.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$packaging/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/quor
mkdir -p "$stage"

source_path() { # bin/NAME | src/PATH
    case $1 in
    bin/*) echo "$linux_bin/${1#bin/}" ;;
    src/*) echo "$root/${1#src/}" ;;
    *) fail "quor.install: '$1' is neither bin/… nor src/…" ;;
    esac
}

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

# As dh_strip does: the debugging data stays in the build, not on users' disks.
strip_elf() {
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$1"
}

add_program() { # from to
    install -D -m 755 "$1" "$2"
    strip_elf "$2"
}

add_plugin() { # from to
    mkdir -p "$(dirname "$2")"
    cp -r "$1" "$2"
    find "$2" -type d -exec chmod 755 {} +
    find "$2" -type f -exec chmod 644 {} +
    find "$2" -type f | while read -r file; do
        if is_elf "$file"; then strip_elf "$file"; fi
    done
}

add_doc() { # from to
    case $1 in
    *.md) bash "$root/scripts/copy-doc.sh" "$1" "$2" ;;
    *) install -D -m 644 "$1" "$2" ;;
    esac
}

add_link() { # package-target link
    mkdir -p "$(dirname "$stage/$2")"
    ln -s "$(realpath -m --relative-to="/$(dirname "$2")" "/$1")" "$stage/$2"
}

while read -r kind from to flag; do
    case $kind in '' | '#'*) continue ;; esac
    if [ "$kind" = link ]; then
        add_link "$from" "$to"
        continue
    fi
    path=$(source_path "$from")
    if [ ! -e "$path" ]; then
        [ "${flag:-}" = optional ] && continue
        fail "$from is missing ($path)"
    fi
    case $kind in
    program) add_program "$path" "$stage/$to" ;;
    plugin) add_plugin "$path" "$stage/$to" ;;
    doc) add_doc "$path" "$stage/$to" ;;
    *) fail "quor.install: unknown kind '$kind'" ;;
    esac
done <"$packaging/quor.install"

# Man pages: each program's own --help, with the sections written for it
# (packaging/debian/NAME.h2m) when there are any. help2man takes a synopsis
# only as "Usage: NAME ..." and "  or: NAME ...", so the help is read through a
# stand-in of the same name that spells it so.
mkdir -p "$stage/usr/share/man/man1" "$work/help"
for program in "$stage"/usr/bin/*; do
    name=$(basename "$program")
    printf '#!/bin/sh\n"%s" --help | sed -e "1s/^usage:/Usage:/" -e "2,/^\\$/s/^ *\\(%s \\)/   or: \\\\1/"\n' \
        "$(realpath "$program")" "$name" >"$work/help/$name"
    chmod +x "$work/help/$name"
    include=()
    [ -f "$packaging/$name.h2m" ] && include=(--include "$packaging/$name.h2m")
    help2man --no-info --section=1 --version-string="$version" "${include[@]}" \
        --output="$work/$name.1" "$work/help/$name" ||
        fail "help2man could not read $name --help"
    gzip -9n -c "$work/$name.1" >"$stage/usr/share/man/man1/$name.1.gz"
    chmod 644 "$stage/usr/share/man/man1/$name.1.gz"
done

# Debian's changelog and copyright file; the copyright file carries the full
# text of both licences, taken from the files the source tree ships.
doc=$stage/usr/share/doc/quor
mkdir -p "$doc"
gzip -9n -c "$packaging/changelog" >"$doc/changelog.gz"
indent() { sed 's/^[[:space:]]*$/./; s/^/ /'; }
{
    cat "$packaging/copyright.in"
    echo
    echo "License: Expat"
    sed '1,/^Copyright/d' "$root/LICENSE" | sed '/./,$!d' | indent
    echo
    sed -n '/^License: SIL-OFL-1.1/,$p' "$root/gui/LICENSE.LiberationFonts"
} >"$doc/copyright"
chmod 644 "$doc/changelog.gz" "$doc/copyright"

# The control file: the fields of packaging/debian/control, the version from
# the changelog, Depends from the libraries the binaries link to.
mkdir -p "$work/debian" "$stage/DEBIAN"
cp "$packaging/control" "$packaging/changelog" "$work/debian/"
elves=()
while read -r file; do
    if is_elf "$file"; then elves+=("$file"); fi
done < <(find "$stage" -type f | sort)
(cd "$work" && dpkg-shlibdeps -Tdebian/substvars "${elves[@]}") ||
    fail "dpkg-shlibdeps failed"
(cd "$work" && dpkg-gencontrol -pquor -Pquor -Tdebian/substvars) || fail "dpkg-gencontrol failed"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

deb=$out/quor_${version}_amd64.deb
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null || fail "dpkg-deb failed"
echo "$deb"
