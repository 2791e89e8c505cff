#!/usr/bin/env bash
# Passes when appstreamcli, pedantic and offline, finds no issue in the metainfo but one: the
# capital letter in the id, which keeps the application's own spelling of its name as the
# reverse-DNS ids of desktop applications commonly do. Then the screenshots it links to in
# the repository must be in the source tree.
#   validate-metainfo.sh METAINFO SOURCE_DIR
set -euo pipefail
metainfo=$1 source=$2

status=0
output=$(appstreamcli validate --no-net --strict --pedantic --no-color "$metainfo" 2>&1) || status=$?
issues=$(grep -E '^[EWIP]: ' <<<"$output" | grep -v ': cid-contains-uppercase-letter ' || true)
if [ "$status" -ne 0 ] || [ -n "$issues" ]; then
    echo "appstreamcli validate $metainfo (exit status $status):"
    echo "$output"
    exit 1
fi

prefix=https://github.com/quillbrook/harmovo/raw/main/
shots=$(grep -o "<image[^>]*>$prefix[^<]*</image>" "$metainfo" | sed "s|.*>$prefix||; s|</image>||")
[ -n "$shots" ] || { echo "the metainfo links to no screenshot in the repository"; exit 1; }
for shot in $shots; do
    [ -f "$source/$shot" ] || { echo "the metainfo's screenshot $shot is not in $source"; exit 1; }
done
