#!/bin/sh
# lv2bench, a host from lilv-utils, instantiates the plug-in with its default
# port values and runs it for ten seconds of audio in host-sized blocks.
set -eu
export LV2_PATH=$1
out=$(lv2bench -b 512 -n 441000 urn:varnel:quor 2>&1)
echo "$out"
echo "$out" | grep -q "urn:varnel:quor"
! echo "$out" | grep -qiE "error|fail"
