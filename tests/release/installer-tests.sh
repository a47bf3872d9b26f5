#!/usr/bin/env bash
# The Windows installer (scripts/make-installer.sh) under wine, in a fresh
# prefix: a silent install puts each file where hosts look, the installed
# Quor.vst3 renders the VST 3 scenario through the project's test host to the
# Linux bundle's bits, the installed quor-render.exe renders the demo, and a
# silent uninstall takes away what was installed and nothing else. Then the
# same with a VST 2 folder of the user's that already holds a plug-in.
# Usage: installer-tests.sh SOURCE_ROOT WINDOWS_BIN LINUX_VST3_RENDER LINUX_VST3_BUNDLE
# Exit codes: 0 pass, 1 fail, 77 skipped (no cross build, wine or makensis).
set -uo pipefail
root=${1:?usage: installer-tests.sh SOURCE_ROOT WINDOWS_BIN LINUX_VST3_RENDER LINUX_VST3_BUNDLE}
windows_bin=${2:?}
linux_vst3_render=${3:?}
linux_vst3=${4:?}

skip() {
    echo "SKIP: $*"
    exit 77
}
[ -f "$windows_bin/Quor.dll" ] && [ -f "$windows_bin/quor-vst3-render.exe" ] ||
    skip "no cross build in $windows_bin (scripts/build-windows.sh makes one)"
command -v makensis >/dev/null || skip "makensis is not installed (Debian package nsis)"
wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || skip "wine64 is not installed"
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all,err+module
unset DISPLAY
cleanup() {
    "$wineserver" -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

setup=$(bash "$root/scripts/make-installer.sh" "$windows_bin" "$work/dist") ||
    { echo "FAIL: make-installer.sh"; exit 1; }
version=$(sed -n 's/.*kVersion = "\([0-9.]*\)".*/\1/p' "$root/core/ProductInfo.h")
[ "$(basename "$setup")" = "quor-$version-windows-x64-setup.exe" ] ||
    fail "the installer is named $(basename "$setup")"

run() { "$wine" "$@"; }
# An NSIS uninstaller hands over to a copy of itself and returns at once, so
# this waits for every process of the prefix to end.
run_and_wait() {
    "$wine" "$@"
    local status=$?
    "$wineserver" -w
    return $status
}
drive=$WINEPREFIX/drive_c
programs=$drive/"Program Files"
common=$programs/"Common Files"
# Every file under the folders an install may touch, and under the user's own.
snapshot() {
    (cd "$drive" && find "Program Files" "Audio" -type f 2>/dev/null | sort)
}

# A fresh prefix, with another maker's plug-ins where ours go.
run cmd /c exit 0 >/dev/null 2>&1
mkdir -p "$common/VST3/Other.vst3/Contents/x86_64-win" "$common/CLAP" "$drive/Audio/VST 2"
echo other >"$common/VST3/Other.vst3/Contents/x86_64-win/Other.vst3"
echo other >"$common/CLAP/Other.clap"
echo other >"$drive/Audio/VST 2/Other.dll"
snapshot >"$work/before"

expect_installed() { # VST2-folder
    for file in "$common/VST3/Quor.vst3/Contents/x86_64-win/Quor.vst3" "$common/CLAP/Quor.clap" \
        "$1/Quor.dll" "$programs/Quor/quor-render.exe" "$programs/Quor/uninstall.exe" \
        "$programs/Quor/installing.md" "$programs/Quor/parameters.md"; do
        [ -f "$file" ] || fail "no ${file#"$drive"/} after a silent install"
    done
    if [ -f "$root/docs/manual.md" ] && [ ! -f "$programs/Quor/manual.md" ]; then
        fail "no manual after a silent install"
    fi
    [ "$(head -c 2 "$1/Quor.dll" 2>/dev/null)" = MZ ] || fail "the installed Quor.dll is no Windows module"
}
# The uninstaller leaves the folders as they were before the install: the
# other plug-ins stay, the folders the installer made go.
expect_uninstalled() { # what
    snapshot >"$work/after"
    diff "$work/before" "$work/after" >"$work/difference" || {
        fail "$1 left these files other than before the install:"
        cat "$work/difference"
    }
    for folder in "$programs/Quor" "$common/VST3/Quor.vst3" "$programs/VSTPlugins"; do
        [ ! -e "$folder" ] || fail "$1 left ${folder#"$drive"/}"
    done
    run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quor' >/dev/null 2>&1 &&
        fail "$1 left Quor among the installed programs"
}

# --- the default folders ---------------------------------------------------------
run "$setup" /S || fail "the silent install failed"
expect_installed "$programs/VSTPlugins"
# The installed bundle, loaded by path as a host loads it, renders what the
# Linux bundle renders, bit for bit, with the same parameter texts.
"$linux_vst3_render" "$linux_vst3" "$work/linux.raw" --texts "$work/linux.txt" ||
    fail "the Linux VST 3 render failed"
if run "$windows_bin/quor-vst3-render.exe" 'C:\Program Files\Common Files\VST3\Quor.vst3' \
    "Z:$work/windows.raw" --texts "Z:$work/windows.txt"; then
    python3 "$root/tests/windows/compare_raw.py" 0 2 "$work/linux.raw" "$work/windows.raw" ||
        fail "the installed Quor.vst3 renders other audio than the Linux bundle"
    tr -d '\r' <"$work/windows.txt" | cmp -s - "$work/linux.txt" ||
        fail "the installed Quor.vst3 shows other parameter texts than the Linux bundle"
else
    fail "the installed Quor.vst3 did not render under the VST 3 test host"
fi
# quor-render.exe finds the Quor.dll installed beside it.
(cd "$programs/Quor" && run ./quor-render.exe examples/demo.mid -o "Z:$work/demo.raw" --format raw \
    --patch examples/demo.patch --tail 1 --quiet) || fail "the installed quor-render.exe failed"
[ "$(stat -c %s "$work/demo.raw" 2>/dev/null || echo 0)" -gt 1000000 ] ||
    fail "the installed quor-render.exe rendered no demo"
run_and_wait "$programs/Quor/uninstall.exe" /S || fail "the silent uninstall failed"
expect_uninstalled "the silent uninstall"

# --- a VST 2 folder of the user's -----------------------------------------------
# Typed at a command prompt, as the manual writes it.
printf '@"Z:%s" /S /VST2DIR="C:\\Audio\\VST 2"\r\n' "$(printf '%s' "$setup" | tr / '\\')" >"$drive/setup.bat"
run cmd /c 'C:\setup.bat' || fail "the silent install into C:\\Audio\\VST 2 failed"
rm "$drive/setup.bat"
expect_installed "$drive/Audio/VST 2"
[ ! -e "$programs/VSTPlugins" ] || fail "Program Files\\VSTPlugins made though another folder was chosen"
run_and_wait "$programs/Quor/uninstall.exe" /S ||
    fail "the silent uninstall from C:\\Audio\\VST 2 failed"
expect_uninstalled "the uninstall from C:\\Audio\\VST 2"

[ $failed -eq 0 ] && echo "PASS: $(basename "$setup")"
exit $failed
