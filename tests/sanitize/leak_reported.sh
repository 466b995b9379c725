#!/usr/bin/env bash
# Runs the program that leaks 100 bytes from a slot under the project's leak suppressions and passes
# only when LeakSanitizer reports that leak with the slot in its stack: suppressions that match too
# much (a whole library any stack passes through) would hide it.
#
# usage: leak_reported.sh PROGRAM SUPPRESSIONS
set -uo pipefail
PROGRAM=${1:?usage: leak_reported.sh PROGRAM SUPPRESSIONS}
SUPPRESSIONS=${2:?usage: leak_reported.sh PROGRAM SUPPRESSIONS}
[ -f "$SUPPRESSIONS" ] || { echo "FAIL: no suppressions file $SUPPRESSIONS"; exit 1; }

# The options the run was given, the leak check and the project's suppressions on top.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$SUPPRESSIONS"
export QT_QPA_PLATFORM=offscreen
output=$("$PROGRAM" 2>&1)
status=$?
# The report of the leak: from its first line to the blank line after its stack.
report=$(awk '/Direct leak of 100 byte\(s\) in 1 object\(s\)/ { on = 1 } on && /^$/ { exit } on' <<<"$output")
if [ $status -eq 0 ] || [ -z "$report" ] || ! grep -q leakFromSlot <<<"$report"; then
    echo "FAIL: the leak of 100 bytes from a slot was not reported (exit status $status)"
    echo "suppressions: $SUPPRESSIONS"
    echo "$output" | tail -40
    exit 1
fi
echo "PASS: reported under $SUPPRESSIONS (exit status $status):"
echo "$report"
