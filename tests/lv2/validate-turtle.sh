#!/bin/sh
# sord_validate over the bundle's Turtle together with the LV2 specifications
# and the schemas they build on, as lv2-dev installs them in /usr/lib/lv2.
set -eu
bundle=$1
specs=/usr/lib/lv2
[ -f "$specs/core.lv2/lv2core.ttl" ] && [ -d "$specs/schemas.lv2" ] ||
  { echo "the LV2 specifications are missing (install lv2-dev)"; exit 1; }
schemas=$(ls "$specs"/schemas.lv2/*.ttl)
for manifest in "$specs"/*.lv2/manifest.ttl; do
  if grep -q "lv2:Specification" "$manifest"; then
    schemas="$schemas $(ls "$(dirname "$manifest")"/*.ttl)"
  fi
done
# sord_validate's exit status does not say whether it found errors: its
# report does.
# shellcheck disable=SC2086
report=$(sord_validate $schemas "$bundle"/*.ttl "$bundle"/presets/*.ttl 2>&1)
echo "$report"
echo "$report" | grep -q "^Found 0 errors"
! echo "$report" | grep -qi "^error\|^warning"
