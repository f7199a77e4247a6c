#!/usr/bin/env bash
# What the type verdict costs: this build's tarvolin-cli against an older
# one (built before the verdict), run in turn in the same run, as ratios of
# median times (hyperfine). The default scan with one worker on regular
# files spread over /usr and on the bench tree; the start-up of an empty
# list; and --magic with one worker against file -b on the same list. A
# developer runs it by hand; it is not a test.
#   bench/verdict_speed.sh -o OLD_CLI [-N NEW_CLI] [-n FILES] [-b BUILD_DIR] [-r RUNS]
# NEW_CLI defaults to BUILD_DIR's; build both the same way (the same preset),
# as linking differs between presets.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=20000
build=$root/build/ci
runs=15
old=
new=
while getopts o:N:n:b:r: option; do
  case $option in
    o) old=$OPTARG ;;
    N) new=$OPTARG ;;
    n) files=$OPTARG ;;
    b) build=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) sed -n '8,10p' "$0" >&2; exit 2 ;;
  esac
done
[ -n "$old" ] || { sed -n '8,10p' "$0" >&2; exit 2; }
new=${new:-$build/cli/tarvolin-cli}
command -v hyperfine > /dev/null || { echo "verdict_speed.sh: hyperfine is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Regular files spread evenly over /usr, and a tree of the kinds of
# bench/fixtures.cpp.
find /usr -xdev -type f -readable | sort > "$work/all"
awk -v n="$files" -v total="$(wc -l < "$work/all")" 'NR % int(total / n) == 0 && c++ < n' "$work/all" > "$work/usr"
"$build/bench/make_bench_tree" "$work/tree" "$files" > /dev/null
find "$work/tree" -type f | sort > "$work/tree.list"
: > "$work/empty"

# Median seconds of Command, from hyperfine's export.
median() {
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$1"
}
# ratio LABEL RUNS COMMAND-NEW COMMAND-OLD: both timed in one hyperfine run.
ratio() {
  local label=$1 count=$2
  hyperfine -N --style none --warmup 3 --runs "$count" --export-json "$work/t.json" \
    "$3" "$4" > /dev/null 2>&1
  python3 - "$work/t.json" "$label" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
a, b = results[0]["median"], results[1]["median"]
print(f"  {sys.argv[2]:44s} {a * 1e3:9.2f} ms  {b * 1e3:9.2f} ms  {a / b:6.3f}x")
PY
}

echo "median of the runs; first command / second command"
ratio "default -j1 on /usr ($files files), new/old" "$runs" \
  "sh -c '$new --json -j1 -f $work/usr > /dev/null'" "sh -c '$old --json -j1 -f $work/usr > /dev/null'"
ratio "default -j1 on the bench tree, new/old" "$runs" \
  "sh -c '$new --json -j1 -f $work/tree.list > /dev/null'" \
  "sh -c '$old --json -j1 -f $work/tree.list > /dev/null'"
ratio "default, all cores, on /usr, new/old" "$runs" \
  "sh -c '$new --json -f $work/usr > /dev/null'" "sh -c '$old --json -f $work/usr > /dev/null'"
ratio "an empty list, new/old" 300 "$new -f $work/empty" "$old -f $work/empty"
head -n 2000 "$work/usr" > "$work/usr2000"
ratio "--magic -j1 / file -b (2000 files of /usr)" 3 \
  "sh -c '$new --magic --json -j1 -f $work/usr2000 > /dev/null'" \
  "sh -c 'file -b -f $work/usr2000 > /dev/null'"
