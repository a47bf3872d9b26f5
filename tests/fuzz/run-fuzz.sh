#!/usr/bin/env bash
# Builds the host-call fuzzer with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, coverage on every library of the plug-in) and runs it from the
# committed corpus for a bounded time.
#
#   tests/fuzz/run-fuzz.sh [SECONDS]       default 60
#
# A fault stops the run with its input in BUILD/fuzz-artifacts/. Keep it: copy
# it into tests/fuzz/corpus/ under a name that says what broke (the corpus
# replay test then runs it in every build), and add a plain test of the same
# host calls to quor_fuzz_regression_tests beside CorpusReplayTest.cpp.
# The committed corpus is only read; what the run learns stays in
# BUILD/fuzz-corpus/ for the next run on the same machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build=${QUOR_FUZZ_BUILD_DIR:-$root/build-fuzz}
cc=${QUOR_FUZZ_CC:-clang-14}
cxx=${QUOR_FUZZ_CXX:-clang++-14}
jobs=$(nproc)

# Coverage for every library of the plug-in except the widget kit's pixel
# work (coverage-ignorelist.txt); the sanitizers check everything.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=$root/tests/fuzz/coverage-ignorelist.txt"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DQUOR_FUZZ=ON -DQUOR_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target quor_host_call_fuzzer

work=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$work" "$artifacts"
status=0
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/bin/quor_host_call_fuzzer" "$work" "$root/tests/fuzz/corpus" \
    -max_total_time="$seconds" -len_control=0 -max_len=1024 -timeout=30 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" || status=$?
if [ "$status" -ne 0 ]; then
    echo "the fuzzer found a fault; its input is in $artifacts:" >&2
    ls -l "$artifacts" >&2
fi
exit "$status"
