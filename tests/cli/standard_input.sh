#!/usr/bin/env bash
# Each file of a directory, piped to "tarvolin-cli --json -", gives the same
# JSON as the file named on the command line with --deep (the learned model
# is always asked about standard input's data), but for its path and the
# extension verdict, which a pipe has no name for.
#   standard_input.sh CLI DIRECTORY
set -euo pipefail

cli=$1
directory=$2

# The record without its "path", "size", "mtime" and "extension" values, which
# a pipe has not; the stream's first object, what made it, names the path too:
# left out.
verdicts() {
  sed -E '/^\{"provenance": /d; s/^\{"path": "([^"\\]|\\.)*", "size": [^,]*, "mtime": [^,]*, /{/
          s/, "extension": "([^"\\]|\\.)*", /, /'
}
# Of a file longer than a run reads of a pipe (64 KiB and 100 bytes), the
# model sees another end: its score may differ, its answer not.
reach=65635
scores() { sed -E 's/"score": [0-9.]+/"score": _/'; }

failures=0
count=0
for file in "$directory"/*; do
  [ -f "$file" ] || continue
  count=$((count + 1))
  named=$("$cli" --json --deep "$file" | verdicts) || true
  piped=$(cat "$file" | "$cli" --json - | verdicts) || true
  if [ "$(stat -c %s "$file")" -gt "$reach" ]; then
    named=$(echo "$named" | scores)
    piped=$(echo "$piped" | scores)
  fi
  if [ "$named" != "$piped" ]; then
    echo "differs: $file"
    diff <(echo "$named") <(echo "$piped") || true
    failures=$((failures + 1))
  fi
done
echo "$count files, $failures differ"
[ "$count" -gt 0 ] && [ "$failures" -eq 0 ]
