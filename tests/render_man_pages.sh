#!/usr/bin/env bash
# Formats each man page as man(1) would and fails on any warning, so a page
# that man -l shows garbled or cut short is caught here.
#   render_man_pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  if [ ! -f "$page" ]; then
    echo "$page: missing"
    status=1
    continue
  fi
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
done
exit $status
