#!/usr/bin/env bash
# Runs every test: the normal build with warnings as errors, the whole suite
# under AddressSanitizer + UndefinedBehaviorSanitizer, and the thread tests
# under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

bash scripts/install-deps.sh

failed=0
run_suite() { # name build-dir ctest-args... (configure args come from $config)
    local name=$1 dir=$2
    shift 2
    echo "== $name =="
    cmake -S . -B "$dir" $config >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@") || failed=1
}

config="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_WERROR=ON -DQUOR_BENCH=ON"
run_suite "tests" build-test

config="-DCMAKE_BUILD_TYPE=Debug -DQUOR_WERROR=ON -DQUOR_SANITIZE=address -DQUOR_BENCH=OFF"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite "tests under ASan+UBSan" build-asan

config="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_WERROR=ON -DQUOR_SANITIZE=thread -DQUOR_BENCH=OFF"
TSAN_OPTIONS=halt_on_error=1 run_suite "thread tests under TSan" build-tsan -R 'Thread|thread'

# --- Windows build -----------------------------------------------------------
# Cross-compiles Quor.dll and its test programs with MinGW-w64 into
# build-mingw/, then runs the tests labelled "windows" of the normal build on
# it (they skip unless QUOR_WINDOWS_BUILD_DIR names the cross build): the
# DLL's tables, its entry points, its renders and texts under wine compared
# with the Linux build's, and its editor window.
echo "== Windows build under wine =="
QUOR_JOBS=$jobs bash scripts/build-windows.sh || failed=1
(cd build-test && QUOR_WINDOWS_BUILD_DIR="$root/build-mingw" ctest --output-on-failure -L windows) ||
    failed=1

# --- Host-call fuzzer ---------------------------------------------------------
# tests/fuzz/: the plug-in driven by byte-coded host sessions, built with clang
# under ASan and UBSan with coverage, run for 60 seconds from the committed
# corpus. A fault fails the run and leaves its input in build-fuzz/fuzz-artifacts/.
echo "== host-call fuzzer, 60 s =="
bash tests/fuzz/run-fuzz.sh 60 || failed=1

exit $failed
