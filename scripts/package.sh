#!/usr/bin/env bash
# Builds every plug-in and program for Linux and Windows from scratch and packs
# the releases into dist/: the archives quor-VERSION-linux-x86_64.tar.gz and
# quor-VERSION-windows-x64.zip, the Debian package quor_VERSION_amd64.deb and
# the Windows installer quor-VERSION-windows-x64-setup.exe.
# The builds go into build-package/, emptied first, so no cache from another
# checkout or an earlier configuration can leak in.
# QUOR_JOBS sets the builds' parallelism (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${QUOR_JOBS:-$(nproc)}

bash scripts/install-deps.sh
builds=$root/build-package
rm -rf "$builds"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# Debian's hardening (stack protector, fortified calls, read-only relocations,
# immediate binding); none of it touches the arithmetic, so the sound keeps
# the bits the tests check.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
hardening="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS |
    grep -o -- '-f[a-z-]*protect[a-z=-]*' | paste -sd' ')"
CFLAGS=$hardening CXXFLAGS=$hardening LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake -S . -B "$builds/linux" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF >/dev/null
cmake --build "$builds/linux" -j"$jobs"
QUOR_JOBS=$jobs QUOR_BUILD_DIR="$builds/windows" bash scripts/build-windows.sh \
    -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"

bash scripts/make-archives.sh "$builds/linux/bin" "$builds/windows/bin" dist
deb=$(bash scripts/make-deb.sh "$builds/linux/bin" dist)
echo "$deb"
lintian --fail-on error "$deb"
bash scripts/make-installer.sh "$builds/windows/bin" dist
