#!/usr/bin/env bash
# Passes when desktop-file-validate has nothing to say about the desktop entry: no error, no
# warning and no hint either (a hint is how it reports an entry that menus would list twice).
#   validate-desktop-entry.sh ENTRY
set -euo pipefail
entry=$1

status=0
output=$(desktop-file-validate "$entry" 2>&1) || status=$?
if [ "$status" -ne 0 ] || [ -n "$output" ]; then
    echo "desktop-file-validate $entry (exit status $status):"
    echo "$output"
    exit 1
fi
