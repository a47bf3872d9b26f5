#!/bin/sh
# lv2info, the host-side tool, finds the plug-in by its URI and reads it whole.
set -eu
export LV2_PATH=$1
lv2ls | grep -qx "urn:varnel:quor"
out=$(lv2info urn:varnel:quor 2>&1)
echo "$out"
echo "$out" | grep -q "Name: *Quor"
echo "$out" | grep -q "Class: *Instrument Plugin"
echo "$out" | grep -q "Author: *Varnel"
echo "$out" | grep -q "Symbol: *main_amp"
! echo "$out" | grep -qi "error"
