#!/usr/bin/env bash
# Copies a Markdown document and the local files it links to (its pictures,
# the documents it points at beside it, and theirs), keeping their places
# relative to it, so a manual reads the same wherever it is shipped. Links
# that leave the document's folder, web addresses and anchors are left alone.
# Usage: copy-doc.sh DOCUMENT.md DESTINATION.md
set -euo pipefail
source=${1:?usage: copy-doc.sh DOCUMENT.md DESTINATION.md}
destination=${2:?usage: copy-doc.sh DOCUMENT.md DESTINATION.md}
from=$(dirname "$source")
to=$(dirname "$destination")

mkdir -p "$to"
install -m 644 "$source" "$destination"
{ grep -o '](\([^)#]*\)' "$source" || true; } | sed 's/^](//; s/ .*//' | sort -u | while read -r link; do
    case $link in
    '' | /* | *://* | mailto:* | ../* | */../*) continue ;;
    esac
    [ -f "$from/$link" ] || continue
    case $link in
    *.md)
        # A document it points at comes with its own pictures; one already
        # copied is not copied again, so documents may point at each other.
        [ -f "$to/$link" ] || bash "$0" "$from/$link" "$to/$link"
        ;;
    *)
        mkdir -p "$to/$(dirname "$link")"
        install -m 644 "$from/$link" "$to/$link"
        ;;
    esac
done
