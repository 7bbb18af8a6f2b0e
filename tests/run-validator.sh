#!/usr/bin/env bash
# Runs the VST3 SDK's validator on a bundle: run-validator.sh <validator> [-e] <bundle>.
# Passes the validator's report on and closes with "N passed, M failed". The validator runs the
# plug-in in its own process, so a crash ends the report without its "Result:" line: that run
# counts the tests it saw finish, plus one failure for the crash.
set -uo pipefail

validator=$1
shift
report=$("$validator" "$@" 2>&1)
status=$?
printf '%s\n' "$report"

result=$(sed -n 's/^Result: \([0-9]*\) tests passed, \([0-9]*\) tests failed$/\1 \2/p' <<< "$report")

if [ -n "$result" ]; then
    read -r passed failed <<< "$result"
else
    echo "The validator ended without a result (exit status $status)."
    passed=$(grep -c '^\[Succeeded\]$' <<< "$report")
    failed=$(( $(grep -c '^\[XXXXXXX Failed\]$' <<< "$report") + 1 ))
fi

if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "The validator reported no failure but exited with status $status."
    failed=1
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
