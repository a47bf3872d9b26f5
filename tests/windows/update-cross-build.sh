#!/usr/bin/env bash
# Brings an existing cross build up to date before the windows tests read it,
# so they never compare against a stale DLL, and shows that linking is
# reproducible: the DLL relinked from the same objects has the same bytes.
# Usage: update-cross-build.sh CROSS_BUILD_DIR
# Exit codes: 0 pass, 1 fail, 77 skipped (no cross build configured there).
set -uo pipefail
build=${1:?usage: update-cross-build.sh CROSS_BUILD_DIR}
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "SKIP: no cross build configured in $build (scripts/build-windows.sh makes one)"
    exit 77
fi
jobs=${QUOR_JOBS:-2}
cmake --build "$build" -j"$jobs" || exit 1

# Each module, linked again from the same objects, has the same bytes.
relink() { # file target
    local module=$build/bin/$1 first second
    [ -f "$module" ] || { echo "FAIL: the build made no $module"; exit 1; }
    first=$(sha256sum "$module" | cut -d' ' -f1)
    rm -f "$module"
    cmake --build "$build" --target "$2" -j"$jobs" >/dev/null || exit 1
    second=$(sha256sum "$module" | cut -d' ' -f1)
    echo "$1 linked twice: $first"
    echo "$(printf '%*s' ${#1} '')               $second"
    if [ "$first" != "$second" ]; then
        echo "FAIL: two links of the same objects differ ($1)"
        exit 1
    fi
}
relink Quor.dll Quor
relink Quor.clap QuorClap
