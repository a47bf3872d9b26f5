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
started=$SECONDS
stage() { echo "== $1 ($(((SECONDS - started) / 60)) min in) =="; }
# name build-dir [--targets "T..."] ctest-args... (configure args come from $config)
run_suite() {
    local name=$1 dir=$2 targets=()
    shift 2
    if [ "${1:-}" = "--targets" ]; then
        read -r -d "" -a targets <<<"$2" || true
        shift 2
    fi
    stage "$name"
    cmake -S . -B "$dir" $config >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
    else
        cmake --build "$dir" -j"$jobs"
    fi
    (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@") || failed=1
}

# Every source is as clang-format writes it.
stage "clang-format"
bash scripts/check-format.sh || failed=1

config="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_WERROR=ON -DQUOR_BENCH=ON"
run_suite "tests" build-test

config="-DCMAKE_BUILD_TYPE=Debug -DQUOR_WERROR=ON -DQUOR_SANITIZE=address -DQUOR_BENCH=OFF"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite "tests under ASan+UBSan" build-asan

config="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_WERROR=ON -DQUOR_SANITIZE=thread -DQUOR_BENCH=OFF"
# Only the programs that hold thread tests, and the modules they load.
thread_targets="quor_editor_tests quor_clap_tests quor_validation_tests quor_validation_window_tests
    quor_filter_tests quor_plugin_tests quor_delay_tests quor_engine_tests quor_vst3_tests
    quor_conformance_tests
    Quor QuorClap QuorVst3"
TSAN_OPTIONS=halt_on_error=1 run_suite "thread tests under TSan" build-tsan \
    --targets "$thread_targets" -R 'Thread|thread'

# --- Windows build -----------------------------------------------------------
# Cross-compiles Quor.dll and its test programs with MinGW-w64 into
# build-mingw/, then runs the tests labelled "windows" of the normal build on
# it (they skip unless QUOR_WINDOWS_BUILD_DIR names the cross build): the
# DLL's tables, its entry points, its renders and texts under wine compared
# with the Linux build's, and its editor window.
stage "Windows build under wine"
QUOR_JOBS=$jobs bash scripts/build-windows.sh || failed=1
# One wine prefix for every wine test of this run: each would otherwise spend
# its first seconds making one.
QUOR_WINEPREFIX=$(mktemp -d)
export QUOR_WINEPREFIX
(cd build-test && QUOR_WINDOWS_BUILD_DIR="$root/build-mingw" ctest --output-on-failure -L windows) ||
    failed=1
rm -rf "$QUOR_WINEPREFIX"

# --- Fuzzers -------------------------------------------------------------------
# tests/fuzz/: the VST 2 build's host calls, every format's module through the
# shared test drivers, and the state parser, built with clang under ASan and
# UBSan with coverage, sharing 60 seconds from their committed corpora. A
# fault fails the run and leaves its input in build-fuzz/fuzz-artifacts/.
stage "fuzzers (host calls, formats, state), 60 s"
bash tests/fuzz/run-fuzz.sh 60 || failed=1

echo "== done in $(((SECONDS - started) / 60)) min =="
exit $failed
