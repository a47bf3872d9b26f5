#!/usr/bin/env bash
# Cross-compiles the Windows x64 build with MinGW-w64 into build-mingw/:
# bin/Quor.dll, bin/Quor.clap, the bin/Quor.vst3 bundle, and the Windows programs
# that drive them under wine.
# Usage: scripts/build-windows.sh [extra cmake configure arguments]
# QUOR_JOBS sets the build's parallelism (default: every core); QUOR_BUILD_DIR
# another build folder (default: build-mingw in the source tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "build-windows: x86_64-w64-mingw32-g++-posix is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
build=${QUOR_BUILD_DIR:-$root/build-mingw}
# The factory bank's generator runs on this machine, so it is built for it.
tools="$build/native-tools"
cmake -S . -B "$tools" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF >/dev/null
cmake --build "$tools" -j"${QUOR_JOBS:-$(nproc)}" --target quor-preset-bank
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF \
    -DQUOR_PRESET_BANK_TOOL="$tools/bin/quor-preset-bank" "$@" >/dev/null
cmake --build "$build" -j"${QUOR_JOBS:-$(nproc)}"
echo "build-windows: $build/bin/Quor.dll"
echo "build-windows: $build/bin/Quor.vst3"
