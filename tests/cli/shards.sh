#!/usr/bin/env bash
# The N shards of a scan print, together and sorted, exactly the lines of the
# whole scan, each once, over -r and over -f; a shard that is not I/N with
# 1 <= I <= N is a usage error.
#   shards.sh CLI
set -euo pipefail
cli=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

mkdir -p tree/a/b tree/c
for n in $(seq 1 60); do
  printf 'GIF89a\002\000\003\000' >"tree/a/picture-$n.gif"
  printf 'PK\003\004rest' >"tree/a/b/archive-$n.zip"
  printf 'plain text %s\n' "$n" >"tree/c/notes $n.txt"
done
printf 'x' >$'tree/caf\xe9.txt'
find tree -type f | sort >list

# The files' records, without the stream's first object.
records() { grep -v '^{"provenance": ' || true; }

status=0
check() {
  local name=$1 count=$2
  shift 2
  "$cli" --json "$@" | records | sort >whole
  : >shards
  for number in $(seq 1 "$count"); do
    # Each shard's run begins with its own provenance, then its records.
    "$cli" --json --shard "$number/$count" "$@" >shard
    head -1 shard | grep -q "^{\"provenance\": .*\"--shard\", \"$number/$count\"" ||
      { echo "$name: shard $number/$count does not begin with its provenance"; status=1; }
    records <shard >>shards
  done
  sort shards | cmp -s - whole || { echo "$name: the $count shards differ from the whole scan"; status=1; }
  [ "$(wc -l <whole)" -eq 181 ] || { echo "$name: $(wc -l <whole) lines"; status=1; }
}
check "-r" 3 -r tree
check "-r, one shard" 1 -r tree
check "-f" 4 -f list
check "-f, more shards than files" 200 -f list

for shard in 0/3 4/3 3 a/b 1/0 "" 1/3/3; do
  code=0
  "$cli" --shard "$shard" -r tree >/dev/null 2>&1 || code=$?
  [ $code -eq 2 ] || { echo "--shard '$shard': exit $code, not 2"; status=1; }
done
code=0
printf 'data' | "$cli" --shard 1/2 - >/dev/null 2>&1 || code=$?
[ $code -eq 2 ] || { echo "--shard with standard input: exit $code, not 2"; status=1; }
exit $status
