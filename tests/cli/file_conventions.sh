#!/usr/bin/env bash
# The conventions of file(1) that tarvolin-cli keeps, compared with file(1)'s
# own output wherever we claim its format.
#   file_conventions.sh CLI
set -euo pipefail

cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# expect WHAT EXPECTED ACTUAL
expect() { [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"; }

printf 'GIF89a\002\000\003\000' >picture.gif

# --- a system without the shared MIME database --------------------------------
# The run says so once, however many files, and goes on as before.
mkdir empty
status=0
XDG_DATA_DIRS=$work/empty XDG_DATA_HOME=$work/empty "$cli" picture.gif picture.gif \
  >out 2>err || status=$?
expect "no database: exit status" 0 "$status"
expect "no database: said once" 1 "$(grep -c 'no shared MIME database' err)"
expect "no database: records" 2 "$(wc -l <out)"
"$cli" picture.gif >out 2>err
expect "with the database: nothing said" "" "$(cat err)"

[ "$failures" -eq 0 ] && echo "all held"
exit $((failures != 0))
