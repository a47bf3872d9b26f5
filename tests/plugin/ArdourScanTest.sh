#!/bin/sh
# Runs Ardour's VST 2 scanner on the module and checks what it recorded.
# Usage: ArdourScanTest.sh SCANNER MODULE
# Exits 77 (skipped) when the scanner is not installed.
scanner=$1
module=$2

if [ ! -x "$scanner" ]; then
    echo "skipped: $scanner is not installed"
    exit 77
fi

cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT

# The scanner exits 0 whether or not it could load the plug-in; only the
# cache file it writes tells.
XDG_CACHE_HOME="$cache" \
LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    "$scanner" -f "$module"

file=$(find "$cache/ardour7/vst" -name '*.v2i' 2>/dev/null | head -n 1)
if [ -z "$file" ]; then
    echo "FAIL: the scanner wrote no cache file"
    exit 1
fi
cat "$file"

status=0
for expected in 'name="Quor"' 'creator="Varnel"' 'id="1366650738"' \
    'category="Instrument"' 'is_instrument="1"' 'n_inputs="0"' 'n_outputs="2"' \
    'n_midi_inputs="1"' 'can_process_replace="1"'; do
    if ! grep -q "$expected" "$file"; then
        echo "FAIL: missing $expected"
        status=1
    fi
done
# has_editor="1" is expected once the editor is part of the module.
exit $status
