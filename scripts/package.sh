#!/usr/bin/env bash
# Builds every plug-in for Linux and Windows and packs the release archives
# into dist/: quor-VERSION-linux-x86_64.tar.gz and quor-VERSION-windows-x64.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
bash scripts/build-windows.sh
bash scripts/make-archives.sh build/bin build-mingw/bin dist
