#!/usr/bin/env bash
# The Debian package (scripts/make-deb.sh) as Debian's tools and a user meet
# it: its control fields and file list, lintian's verdict, and the package
# unpacked into an empty root, where lilv finds the LV2 plug-in and the
# programs run and sound as the build they came from.
# Usage: deb-tests.sh SOURCE_ROOT LINUX_BIN
# Exit codes: 0 pass, 1 fail, 77 skipped (Debian's packaging tools missing).
set -uo pipefail
root=${1:?usage: deb-tests.sh SOURCE_ROOT LINUX_BIN}
linux_bin=${2:?usage: deb-tests.sh SOURCE_ROOT LINUX_BIN}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
for tool in dpkg-deb dpkg-shlibdeps help2man lintian lv2ls lv2info; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

deb=$(bash "$root/scripts/make-deb.sh" "$linux_bin" "$work/dist") || { echo "FAIL: make-deb.sh"; exit 1; }
version=$(sed -n 's/.*kVersion = "\([0-9.]*\)".*/\1/p' "$root/core/ProductInfo.h")
[ "$(basename "$deb")" = "quor_${version}_amd64.deb" ] || fail "the package is named $(basename "$deb")"

# --- control fields ------------------------------------------------------------
field() { dpkg-deb --field "$deb" "$1"; }
while read -r name expected; do
    [ "$(field "$name")" = "$expected" ] || fail "$name is '$(field "$name")', not '$expected'"
done <<EOF
Package quor
Version $version
Architecture amd64
Section sound
EOF
# Depends comes from the libraries the binaries link to, with the versions
# their symbols need.
depends=$(field Depends)
for needed in 'libc6 (>= ' 'libstdc++6 (>= ' 'libsndfile1 (>= ' 'libx11-6'; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[ "$(field Installed-Size)" -gt 0 ] 2>/dev/null || fail "no Installed-Size"
[ -n "$(field Description)" ] || fail "no Description"

# --- file list -----------------------------------------------------------------
dpkg-deb --contents "$deb" >"$work/contents"
# name -> "mode owner" and the link target, from "mode owner/group size date time name [-> target]"
awk '{ print $6, $1, $2 }' "$work/contents" >"$work/entries"
entry() { awk -v n="./$1" '$1 == n { print $2, $3 }' "$work/entries"; }
expect() { # path mode-pattern
    local found
    found=$(entry "$1")
    [ -n "$found" ] || { fail "the package has no /$1"; return; }
    [[ $found == $2" root/root" ]] || fail "/$1 is '$found', not '$2 root/root'"
}
while read -r path mode; do
    expect "$path" "$mode"
done <<'EOF'
usr/lib/lv2/Quor.lv2/manifest.ttl         -rw-r--r--
usr/lib/lv2/Quor.lv2/Quor_dsp.so          -rw-r--r--
usr/lib/lv2/Quor.lv2/Quor_ui.so           -rw-r--r--
usr/lib/vst3/Quor.vst3/Contents/x86_64-linux/Quor.so -rw-r--r--
usr/lib/clap/Quor.clap                    -rw-r--r--
usr/lib/vst/Quor.so                       -rw-r--r--
usr/bin/quor-render                       lrwxrwxrwx
usr/bin/quor-editor-png                   -rwxr-xr-x
usr/share/man/man1/quor-render.1.gz       -rw-r--r--
usr/share/man/man1/quor-editor-png.1.gz   -rw-r--r--
usr/share/doc/quor/copyright              -rw-r--r--
usr/share/doc/quor/changelog.gz           -rw-r--r--
usr/share/doc/quor/parameters.md          -rw-r--r--
usr/share/doc/quor/installing.md          -rw-r--r--
usr/share/doc/quor/examples/demo.mid      -rw-r--r--
EOF
# What exists only once its source does: the manual, the standalone player.
optional() { # source path mode
    if [ -e "$1" ]; then expect "$2" "$3"; else [ -z "$(entry "$2")" ] || fail "/$2 without $1"; fi
}
optional "$root/docs/manual.md" usr/share/doc/quor/manual.md -rw-r--r--
optional "$linux_bin/quor" usr/bin/quor -rwxr-xr-x
optional "$linux_bin/quor" usr/share/man/man1/quor.1.gz -rw-r--r--
optional "$root/packaging/linux/quor.desktop" usr/share/applications/quor.desktop -rw-r--r--
optional "$root/packaging/linux/quor.svg" usr/share/icons/hicolor/scalable/apps/quor.svg -rw-r--r--
# Every program has its man page, and nothing lies outside the folders a
# package of this kind owns files in.
awk '$1 ~ /^\.\/usr\/bin\/./ { sub(".*/", "", $1); print $1 }' "$work/entries" | while read -r name; do
    [ -n "$(entry "usr/share/man/man1/$name.1.gz")" ] || echo "FAIL: /usr/bin/$name has no man page"
done | tee "$work/man-failures"
[ -s "$work/man-failures" ] && failed=1
stray=$(awk '$2 !~ /^d/ { print $1 }' "$work/entries" | grep -Ev '^\./usr/(bin|lib/(lv2|vst3|clap|vst|quor)|share/(doc/quor|man/man1|applications|icons/hicolor))/')
[ -z "$stray" ] || fail "files outside the package's folders: $stray"

# --- lintian -------------------------------------------------------------------
# Errors fail; the warnings left are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
status=$?
cat "$work/lintian"
[ $status -eq 0 ] || fail "lintian reports errors (exit $status)"

# --- installed into a scratch root ---------------------------------------------
scratch=$work/root
dpkg-deb -x "$deb" "$scratch" || fail "dpkg-deb -x"
# lilv needs the LV2 schema bundles from the system beside ours.
lv2=$scratch/usr/lib/lv2
plugins=$(LV2_PATH=$lv2:/usr/lib/lv2 lv2ls)
grep -qx 'urn:varnel:quor' <<<"$plugins" || fail "lilv does not find urn:varnel:quor"
info=$(LV2_PATH=$lv2:/usr/lib/lv2 lv2info urn:varnel:quor)
grep -q "Binary: *file://$lv2/Quor.lv2/Quor_dsp.so" <<<"$info" ||
    fail "lilv does not take urn:varnel:quor from the scratch root"

# The installed quor-render, called through its link, finds its plug-in and
# renders the demo to the same bytes as the build it was packed from.
# The copyright file covers our code and the fonts the editor's glyphs come
# from, each with its licence's full text.
copyright=$scratch/usr/share/doc/quor/copyright
for paragraph in '^Files: \*$' '^Files: .*FontGlyphs' '^License: Expat$' '^License: SIL-OFL-1.1$' \
    'Permission is hereby granted' 'SIL OPEN FONT LICENSE Version 1.1'; do
    grep -q "$paragraph" "$copyright" || fail "the copyright file lacks '$paragraph'"
done

examples=$scratch/usr/share/doc/quor/examples
render() { # program output
    "$1" "$examples/demo.mid" -o "$2" --patch "$examples/demo.patch" --tail 1 --quiet
}
if render "$scratch/usr/bin/quor-render" "$work/installed.wav"; then
    render "$linux_bin/quor-render" "$work/built.wav" &&
        cmp -s "$work/installed.wav" "$work/built.wav" ||
        fail "the installed quor-render's demo differs from the build's"
else
    fail "the installed quor-render did not render the demo"
fi
"$scratch/usr/bin/quor-editor-png" --patch "$examples/demo.patch" --output "$work/editor.png" &&
    [ "$(head -c 4 "$work/editor.png" | tail -c 3)" = PNG ] ||
    fail "the installed quor-editor-png did not draw the editor"

[ $failed -eq 0 ] && echo "PASS: $(basename "$deb")"
exit $failed
