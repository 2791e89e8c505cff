#!/usr/bin/env bash
# Passes when appstreamcli, pedantic and offline, finds no issue in the metainfo but one: the
# capital letter in the id, which keeps the application's own spelling of its name as the
# reverse-DNS ids of desktop applications commonly do.
#   validate-metainfo.sh METAINFO
set -euo pipefail
metainfo=$1

status=0
output=$(appstreamcli validate --no-net --strict --pedantic --no-color "$metainfo" 2>&1) || status=$?
issues=$(grep -E '^[EWIP]: ' <<<"$output" | grep -v ': cid-contains-uppercase-letter ' || true)
if [ "$status" -ne 0 ] || [ -n "$issues" ]; then
    echo "appstreamcli validate $metainfo (exit status $status):"
    echo "$output"
    exit 1
fi
