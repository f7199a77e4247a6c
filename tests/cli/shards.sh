#!/usr/bin/env bash
# The N shards of a scan print, together and sorted, exactly the lines of the
# whole scan, each once, over -r (with and without following links, listing
# ahead or not) and over -f; a shard walks only its own subtrees, so it lists
# fewer directories than the whole scan; a shard that is not I/N with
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
# A deeper tree: files at every depth, twelve subtrees to share out, one of
# them met twice through a link.
for top in 1 2 3; do
  for sub in 1 2 3 4; do
    mkdir -p "deep/t$top/s$sub/inner/most"
    for n in 1 2 3; do
      printf 'plain %s\n' "$n" >"deep/t$top/s$sub/inner/most/f$n.txt"
      printf 'GIF89a\002\000' >"deep/t$top/s$sub/g$n.gif"
    done
  done
  printf 'top\n' >"deep/t$top/top.txt"
done
printf 'root\n' >deep/root.txt
ln -s t1/s1 deep/t2/again

# The files' records, without the stream's first object.
records() { grep -v '^{"provenance": ' || true; }

status=0
check() {
  local name=$1 count=$2 lines=$3
  shift 3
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
  [ "$(wc -l <whole)" -eq "$lines" ] || { echo "$name: $(wc -l <whole) lines"; status=1; }
}
check "-r" 3 181 -r tree
check "-r, one shard" 1 181 -r tree
check "-f" 4 181 -f list
check "-f, more shards than files" 200 181 -f list
check "-r, subtrees" 5 76 --no-dump -r deep
check "-r, subtrees, one job" 3 76 --no-dump -j1 -r deep
check "-r, subtrees and a named file" 7 77 --no-dump -r deep deep/t1/top.txt
check "-r -L" 4 76 --no-dump -L -r deep

# The directories each run lists, as the system calls that read them.
listed() {
  strace -f -qq -e trace=getdents64 -o calls "$cli" --no-dump "$@" >/dev/null
  grep -c 'getdents64(' calls
}
if strace -qq -o /dev/null true 2>/dev/null; then
  whole=$(listed -r deep)
  for number in 1 2 3 4; do
    shard=$(listed --shard "$number/4" -r deep)
    [ "$shard" -lt "$whole" ] ||
      { echo "shard $number/4 lists $shard times, the whole scan $whole"; status=1; }
  done
fi

for shard in 0/3 4/3 3 a/b 1/0 "" 1/3/3; do
  code=0
  "$cli" --shard "$shard" -r tree >/dev/null 2>&1 || code=$?
  [ $code -eq 2 ] || { echo "--shard '$shard': exit $code, not 2"; status=1; }
done
code=0
printf 'data' | "$cli" --shard 1/2 - >/dev/null 2>&1 || code=$?
[ $code -eq 2 ] || { echo "--shard with standard input: exit $code, not 2"; status=1; }
exit $status
