#!/usr/bin/env bash
# Each file of a directory, piped to "tarvolin-cli --json -", gives the same
# JSON as the file named on the command line, but for its path and the
# extension verdict, which a pipe has no name for.
#   standard_input.sh CLI DIRECTORY
set -euo pipefail

cli=$1
directory=$2

# The record without its "path" and "extension" values.
# The stream's first object, what made it, names the path too: left out.
verdicts() {
  sed -E '/^\{"provenance": /d; s/^\{"path": "([^"\\]|\\.)*", /{/; s/, "extension": "([^"\\]|\\.)*", /, /'
}

failures=0
count=0
for file in "$directory"/*; do
  [ -f "$file" ] || continue
  count=$((count + 1))
  named=$("$cli" --json "$file" | verdicts) || true
  piped=$(cat "$file" | "$cli" --json - | verdicts) || true
  if [ "$named" != "$piped" ]; then
    echo "differs: $file"
    diff <(echo "$named") <(echo "$piped") || true
    failures=$((failures + 1))
  fi
done
echo "$count files, $failures differ"
[ "$count" -gt 0 ] && [ "$failures" -eq 0 ]
