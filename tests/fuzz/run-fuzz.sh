#!/usr/bin/env bash
# Builds the fuzzers with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, coverage on every library of the plug-in) and runs each from its
# committed corpus, sharing a bounded time:
#  - quor_host_call_fuzzer: the VST 2 build's host calls (corpus/), 40 %;
#  - quor_format_fuzzer: host sessions on the VST 3, CLAP, LV2 and VST 2
#    modules through the shared test drivers (corpus-formats/), 40 %;
#  - quor_state_fuzzer: the saved-state parser (corpus-state/), 20 %.
#
#   tests/fuzz/run-fuzz.sh [SECONDS]       default 60, in all
#
# A fault stops the run with its input in BUILD/fuzz-artifacts/. Keep it: copy
# it into the fuzzer's corpus folder under a name that says what broke (the
# corpus replay tests then run it in every build), and add a plain test of
# the same calls. The committed corpora are only read; what a run learns
# stays in BUILD/fuzz-corpus-*/ for the next run on the same machine.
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
cmake --build "$build" -j"$jobs" --target quor_host_call_fuzzer quor_format_fuzzer quor_state_fuzzer

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
status=0
fuzz() { # fuzzer corpus-folder seconds max-len
    local work=$build/fuzz-corpus-$1
    mkdir -p "$work"
    echo "== $1, $3 s =="
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
        "$build/bin/$1" "$work" "$root/tests/fuzz/$2" \
        -max_total_time="$3" -len_control=0 -max_len="$4" -timeout=30 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$1-" || status=1
}
fuzz quor_host_call_fuzzer corpus $((seconds * 2 / 5)) 1024
fuzz quor_format_fuzzer corpus-formats $((seconds * 2 / 5)) 1024
fuzz quor_state_fuzzer corpus-state $((seconds / 5)) 4096
if [ "$status" -ne 0 ]; then
    echo "a fuzzer found a fault; its input is in $artifacts:" >&2
    ls -l "$artifacts" >&2
fi
exit "$status"
