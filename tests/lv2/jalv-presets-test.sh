#!/usr/bin/env bash
# jalv, Debian's LV2 host, lists the bundle's factory presets: it runs the
# plug-in on a JACK server of the test's own (the dummy backend, no sound
# card) and answers its "presets" command with one line per preset.
# Usage: jalv-presets-test.sh LV2_PATH EXPECTED_COUNT
# Exit codes: 0 pass, 1 fail, 77 skipped (no jalv or jackd).
set -uo pipefail
export LV2_PATH=${1:?usage: jalv-presets-test.sh LV2_PATH EXPECTED_COUNT}
expected=${2:?usage: jalv-presets-test.sh LV2_PATH EXPECTED_COUNT}
command -v jalv >/dev/null && command -v jackd >/dev/null || { echo "SKIP: no jalv or jackd"; exit 77; }
work=$(mktemp -d)
# A fixed name: libjack gives a server's registry slot back when a server
# of the same name starts again, so a killed run leaks none.
export JACK_DEFAULT_SERVER=quor-jalv-presets
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
sleep 2
# jalv ends when its input does. Its standard output reaches the file in
# blocks while its messages go straight out, so the two are kept apart: a
# message written between two blocks would otherwise cut a line in two.
(sleep 3; echo presets; sleep 5) |
    timeout 30 jalv urn:varnel:quor >"$work/jalv.log" 2>"$work/jalv.err"
listed=$(grep -o 'Quor\.lv2/presets/[a-z0-9-]*\.ttl' "$work/jalv.log" | sort -u | wc -l)
if [ "$listed" -ne "$expected" ]; then
    echo "FAIL: jalv lists $listed presets, not $expected"
    cat "$work/jalv.log" "$work/jalv.err" "$work/jackd.log"
    exit 1
fi
echo "PASS: jalv lists all $listed presets"
