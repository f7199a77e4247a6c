#!/usr/bin/env bash
# Checks that examples/dask_scan.py gives exactly the records of
# `tarvolin-cli -r --json` (sorted, with the same options) over a bench tree
# of N files, and that a run whose driver is killed half-way and resumed gives
# them too; prints the times and the driver's peak memory. A developer runs it
# by hand.
#
#   bench/dask_exact.sh [-n FILES] [-w WORKERS] [-b BUILD_DIR] [-- OPTIONS...]
#
#   -n  files in the bench tree (default 1000000)
#   -w  worker processes of the local cluster (default 6)
#   -b  the build with the CLI, the module and make_bench_tree (default build/ci)
#   OPTIONS go to both (default --no-dump)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=1000000
workers=6
build=$root/build/ci
while getopts n:w:b: option; do
  case $option in
    n) files=$OPTARG ;;
    w) workers=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '7,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
options=("$@")
((${#options[@]})) || options=(--no-dump)
build=$(cd "$build" && pwd)
cli=$build/cli/tarvolin-cli
export PYTHONPATH=$build/python

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_tree" "$work/tree" "$files"
example=(/usr/bin/python3 "$root/examples/dask_scan.py" "$work/tree" --workers "$workers"
         --cli "$cli" "${options[@]}")

# The files' records, without each stream's first object, what made it.
records() { grep -v '^{"provenance": '; }

start=$(date +%s.%N)
"$cli" -r --json -j "$workers" "${options[@]}" "$work/tree" | records | LC_ALL=C sort > "$work/expected"
echo "tarvolin-cli -r --json -j $workers ${options[*]}: $(echo "$(date +%s.%N) - $start" | bc) s"

sorted_parts() { cat "$1"/part-*.jsonl | records | LC_ALL=C sort; }

start=$(date +%s.%N)
"${example[@]}" "$work/out" > /dev/null 2> "$work/told"
echo "dask_scan.py: $(echo "$(date +%s.%N) - $start" | bc) s; $(tail -1 "$work/told")"
sorted_parts "$work/out" | cmp - "$work/expected" && echo "dask_scan.py: exact ($(wc -l < "$work/expected") records)"

# The driver killed by SIGKILL once half the parts are in the manifest.
setsid "${example[@]}" "$work/killed" > /dev/null 2>&1 &
driver=$!
parts=$(grep -c '"part": ' "$work/out/manifest.jsonl")
until [ -f "$work/killed/manifest.jsonl" ] &&
      (($(grep -c '"part": ' "$work/killed/manifest.jsonl") >= parts / 2)); do
  sleep 0.05
done
kill -KILL "$driver"
sleep 0.5
kill -KILL -- "-$driver" 2> /dev/null || true
wait "$driver" 2> /dev/null || true
echo "killed after $(grep -c '"part": ' "$work/killed/manifest.jsonl") of $parts parts"
"${example[@]}" "$work/killed" --resume > /dev/null 2> "$work/told"
echo "resumed: $(tail -1 "$work/told")"
sorted_parts "$work/killed" | cmp - "$work/expected" && echo "resumed run: exact"
