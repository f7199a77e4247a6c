#!/usr/bin/env bash
# What the type verdict costs: this build's tarvolin-cli against an older
# one (built before the verdict), run in turn in the same run, as ratios of
# median times (each run through a shell, in turn). The default scan with one worker on regular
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Regular files spread evenly over /usr, and a tree of the kinds of
# bench/fixtures.cpp.
find /usr -xdev -type f -readable | sort > "$work/all"
awk -v n="$files" -v total="$(wc -l < "$work/all")" 'NR % int(total / n) == 0 && c++ < n' "$work/all" > "$work/usr"
"$build/bench/make_bench_tree" "$work/tree" "$files" > /dev/null
find "$work/tree" -type f | sort > "$work/tree.list"
: > "$work/empty"

# ratio LABEL RUNS COMMAND-NEW COMMAND-OLD: both run in turn, round after
# round, so that the load of a shared machine weighs on both alike.
ratio() {
  python3 - "$@" <<'PY'
import resource, statistics, subprocess, sys, time
label, runs, first, second = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
# Wall time, and the processor time (user and system) the run took, which a
# busy machine disturbs less.
times, cpu = ([], []), ([], [])
def used():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime
for round in range(runs + 2):
    for k, command in enumerate((first, second)):
        start, before = time.perf_counter(), used()
        subprocess.run(command, shell=True, check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if round >= 2:  # the first two rounds warm the caches
            times[k].append(time.perf_counter() - start)
            cpu[k].append(used() - before)
a, b = statistics.median(times[0]), statistics.median(times[1])
c, d = statistics.median(cpu[0]), statistics.median(cpu[1])
print(f"  {label:44s} {a * 1e3:9.2f} ms  {b * 1e3:9.2f} ms  {a / b:6.3f}x"
      f"   processor time {c * 1e3:8.2f} ms  {d * 1e3:8.2f} ms  {c / d:6.3f}x")
PY
}

echo "medians of the runs, wall time and processor time; first command / second command"
ratio "default -j1 on /usr ($files files), new/old" "$runs" \
  "sh -c '$new --json -j1 -f $work/usr > /dev/null'" "sh -c '$old --json -j1 -f $work/usr > /dev/null'"
ratio "default -j1 on the bench tree, new/old" "$runs" \
  "sh -c '$new --json -j1 -f $work/tree.list > /dev/null'" \
  "sh -c '$old --json -j1 -f $work/tree.list > /dev/null'"
ratio "default, all cores, on /usr, new/old" "$runs" \
  "sh -c '$new --json -f $work/usr > /dev/null'" "sh -c '$old --json -f $work/usr > /dev/null'"
ratio "an empty list, new/old" 300 "$new -f $work/empty" "$old -f $work/empty"
ratio "one file, new/old" 300 "$new -j1 /etc/passwd" "$old -j1 /etc/passwd"
head -n 2000 "$work/usr" > "$work/usr2000"
ratio "--magic -j1 / file -b (2000 files of /usr)" 3 \
  "sh -c '$new --magic --json -j1 -f $work/usr2000 > /dev/null'" \
  "sh -c 'file -b -f $work/usr2000 > /dev/null'"
