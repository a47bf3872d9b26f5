#!/usr/bin/env bash
# Draws one spectrogram strip of a category's factory presets, each playing
# the test phrase through quor-render --preset in the bank's order, as the
# manual lists them: a picture that shows at a glance how the sounds of a
# kind differ (attack, brightness, sweeps, echoes).
# Usage: category-spectrogram.sh QUOR_RENDER SOX PHRASE.mid CATEGORY OUT.png
set -euo pipefail
render=$1 sox=$2 phrase=$3 category=$4 out=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=()
while IFS=$'\t' read -r name kind _; do
    if [ "${kind,,}" = "${category,,}" ]; then
        names+=("$name")
    fi
done < <("$render" --list-presets)
if [ ${#names[@]} -eq 0 ]; then
    echo "category-spectrogram: no preset of the category '$category'" >&2
    exit 1
fi

clips=()
for i in "${!names[@]}"; do
    clip="$work/$i.wav"
    # A second after the phrase for the release and echoes, the same for all.
    "$render" "$phrase" -o "$clip" --preset "${names[$i]}" --tail 1 --quiet
    clips+=("$clip")
done
"$sox" "${clips[@]}" -n remix - spectrogram -x 1200 -y 160 -z 90 -t '' -c '' -o "$work/strip.png"
mv "$work/strip.png" "$out"
