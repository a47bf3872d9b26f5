#!/bin/sh
# Runs Ardour's VST 3 scanner on the bundle and checks what it recorded.
# Usage: ArdourVst3ScanTest.sh SCANNER BUNDLE
# Exits 77 (skipped) when the scanner is not installed.
scanner=$1
bundle=$2

if [ ! -x "$scanner" ]; then
    echo "skipped: $scanner is not installed"
    exit 77
fi
if [ ! -d "$bundle" ]; then
    echo "FAIL: no bundle at $bundle"
    exit 1
fi

cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT

# The scanner exits 0 whether or not it could load the plug-in; only the
# cache file it writes tells.
XDG_CACHE_HOME="$cache" \
LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    "$scanner" -f "$bundle"

file=$(find "$cache/ardour7/vst" -name '*.v3i' 2>/dev/null | head -n 1)
if [ -z "$file" ]; then
    echo "FAIL: the scanner wrote no cache file"
    exit 1
fi
cat "$file"

# The component's class id in the plain byte order, and an instrument with
# no audio input, a stereo output and one note input.
status=0
for expected in 'uid="4FEE12D88F024AEEB27093D0ECD6C379"' 'name="Quor"' 'vendor="Varnel"' \
    'category="Instrument|Synth"' 'version="1.0.0"' 'n_inputs="0"' 'n_outputs="2"' \
    'n_midi_inputs="1"' 'n_midi_outputs="0"'; do
    if ! grep -qF "$expected" "$file"; then
        echo "FAIL: missing $expected"
        status=1
    fi
done
exit $status
