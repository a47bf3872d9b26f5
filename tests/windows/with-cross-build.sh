#!/usr/bin/env bash
# Runs one of the windows tests on the cross build named by the environment:
# every "@CROSS_BUILD@" in the arguments becomes $QUOR_WINDOWS_BUILD_DIR.
#
# The tests take part only when asked, because they rebuild and relink that
# one shared tree: every Linux build directory registers them, and two test
# runs at once (two builds, two people) would relink the DLL under each
# other's feet. scripts/test.sh asks; by hand:
#   QUOR_WINDOWS_BUILD_DIR=$PWD/build-mingw ctest -L windows
#
# Usage: with-cross-build.sh COMMAND [ARGUMENTS...]
# Exit code: COMMAND's, or 77 (skipped) when the variable is unset or names
# no configured build.
set -uo pipefail
dir=${QUOR_WINDOWS_BUILD_DIR:-}
if [ -z "$dir" ]; then
    echo "SKIP: QUOR_WINDOWS_BUILD_DIR is not set (e.g. QUOR_WINDOWS_BUILD_DIR=\$PWD/build-mingw ctest -L windows; scripts/test.sh sets it)"
    exit 77
fi
dir=$(realpath -m "$dir")
if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "SKIP: no cross build configured in $dir (scripts/build-windows.sh makes one)"
    exit 77
fi
command=$1
shift
exec "$command" "${@//@CROSS_BUILD@/$dir}"
