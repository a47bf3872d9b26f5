#!/bin/sh
# The binary's dynamic symbol table defines exactly the entry points named.
set -eu
binary=$1
shift
actual=$(nm -D --defined-only "$binary" | awk '{print $3}' | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
echo "defined: $actual"
[ "$actual" = "$expected" ]
