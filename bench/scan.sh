#!/usr/bin/env bash
# Times scans of lists of files against the bare open/read/close loop (the
# floor) and file(1) (the well-known peer), as ratios of times taken in the
# same run, and counts what tarvolin-cli spends per file: system calls and
# heap allocations. A developer runs it by hand; it is not a test.
#
#   bench/scan.sh [-n FILES] [-N FILES] [-b BUILD_DIR] [-r REPEATS] [-s FILES] [-C] [-F] [-M]
#
#   -n  files in each of the two lists (default 20000): a tree of the kinds
#       of bench/fixtures.cpp in turn, and real files spread evenly over /usr
#   -N  files in the large tree, timed on all cores only (default 200000; 0 skips it)
#   -b  the build with the benchmarks (default build/ci: cmake --preset ci &&
#       cmake --build --preset ci)
#   -r  repeats (default 5): the warm timings of a list run in turn, three times this
#       many rounds, the fastest of each counting; file(1) and --magic run once
#   -s  files for the system-call count (default 2000; 0 skips it)
#   -C  no cold-cache timings (they need root, and slow everyone's builds a moment)
#   -F  no file(1) timings
#   -M  no --magic timings (libmagic's second opinion; one run each, like file(1))
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=20000
big=200000
build=$root/build/ci
repeats=5
strace_files=2000
cold=1
peer=1
magic=1
while getopts n:N:b:r:s:CFM option; do
  case $option in
    n) files=$OPTARG ;;
    N) big=$OPTARG ;;
    b) build=$OPTARG ;;
    r) repeats=$OPTARG ;;
    s) strace_files=$OPTARG ;;
    C) cold=0 ;;
    F) peer=0 ;;
    M) magic=0 ;;
    *) sed -n '7,20p' "$0" >&2; exit 2 ;;
  esac
done

cli=$build/cli/tarvolin-cli
bare=$build/bench/bare_read
make_tree=$build/bench/make_bench_tree
shim=$build/bench/libcount_allocations.so
for tool in "$cli" "$bare" "$make_tree" "$shim"; do
  if [[ ! -e $tool ]]; then
    echo "scan.sh: $tool is missing; build with TARVOLIN_BUILD_BENCH=ON (the ci preset) or pass -b" >&2
    exit 2
  fi
done
if ((peer)) && ! command -v file > /dev/null; then
  echo "scan.sh: file(1) is not installed (or pass -F)" >&2
  exit 2
fi
if ((cold)) && [[ ! -w /proc/sys/vm/drop_caches ]]; then
  echo "scan.sh: cold-cache timings need root to drop the page cache; skipping them" >&2
  cold=0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
# The timings of a list are taken in turn, round after round; they take
# little time each, and runs on several cores suffer most from whatever else
# the machine runs, so there are three times as many rounds as repeats.
many=$((repeats * 3))
workers=(1 2 4 8)
((cores > 8)) && workers+=("$cores")

count() { tr -cd '\0' < "$1" | wc -c; }

# Seconds between two $EPOCHREALTIME readings.
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }

# The fastest of N runs of a command, in seconds. Output goes to the file
# named by $output (default /dev/null), made afresh before each run so that
# truncating the last run's output is not timed.
output=/dev/null
best_of() {
  local runs=$1 best= start end elapsed
  shift
  for ((i = 0; i < runs; ++i)); do
    [[ $output == /dev/null ]] || rm -f "$output"
    start=$EPOCHREALTIME
    "$@" > "$output" 2> /dev/null || true
    end=$EPOCHREALTIME
    elapsed=$(seconds "$start" "$end")
    if [[ -z $best ]] || awk -v a="$elapsed" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$elapsed
    fi
  done
  echo "$best"
}

# Times several commands in turn, round after round, so that a burst of
# other work on the machine slows all of them alike and the ratios between
# them hold: race ROUNDS NAME... runs the function run_NAME once a round and
# leaves the fastest time of each in fastest[NAME]. Output goes to /dev/null,
# or where run_NAME sends it; $work/out.json is removed before every run.
declare -A fastest
race() {
  local rounds=$1 name start elapsed
  shift
  for name in "$@"; do fastest[$name]=; done
  for ((round = 0; round < rounds; ++round)); do
    for name in "$@"; do
      rm -f "$work/out.json"
      start=$EPOCHREALTIME
      "run_$name" > /dev/null 2>&1 || true
      elapsed=$(seconds "$start" "$EPOCHREALTIME")
      if [[ -z ${fastest[$name]} ]] || awk -v a="$elapsed" -v b="${fastest[$name]}" 'BEGIN { exit !(a < b) }'; then
        fastest[$name]=$elapsed
      fi
    done
  done
}

# One run with nothing of the files in the page cache.
cold_run() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
  best_of 1 "$@"
}

bare_loop() { "$bare" -0 < "$1"; }
calls_loop() { "$bare" -0 -s < "$1"; }
tarvolin() { "$cli" --json -0 "$@"; }
peer_loop() { file -b -f "$1"; }

# What one call of the command on the list adds over a run on an empty list:
# the scan's own share, without what starting the program costs.
per_file_calls() {
  local list=$1 n
  n=$(count "$list")
  strace -f -c -o "$work/strace.some" "$cli" --json -j1 -0 -f "$list" > /dev/null
  strace -f -c -o "$work/strace.none" "$cli" --json -j1 -0 -f /dev/null > /dev/null
  awk -v n="$n" '
    # strace -c rows: % time, seconds, usecs/call, calls, [errors,] syscall.
    $1 ~ /^[0-9.]+$/ && $NF != "total" {
      if (FILENAME ~ /some$/) some[$NF] += $4; else none[$NF] += $4
    }
    END {
      for (name in some) {
        per = (some[name] - none[name]) / n
        if (per >= 0.005) { printf "    %-12s %6.2f\n", name, per | "sort -k2,2nr"; total += per }
      }
      close("sort -k2,2nr")
      printf "    %-12s %6.2f\n", "all", total
    }' "$work/strace.some" "$work/strace.none"
}

allocations_of() {
  LD_PRELOAD=$shim "$cli" --json -j1 -0 -f "$1" 2>&1 > /dev/null | awk '/^allocations:/ { print $2 }'
}

verdict() { awk -v v="$1" -v t="$3" -v op="$2" 'BEGIN {
  holds = op == "<=" ? v <= t : op == "<" ? v < t : v >= t
  print holds ? "holds" : "MISSED" }'; }

# Times everything on one list (NUL-separated) and prints its table.
# Targets: the name of the list's figures in the summary.
measure() {
  local name=$1 list=$2 n
  n=$(count "$list")
  tr '\0' '\n' < "$list" > "$list.lines"
  # Warm the page cache and the directory entries, and check that
  # tarvolin-cli prints one line per file.
  xargs -0 cat < "$list" > /dev/null 2>&1 || true
  bare_loop "$list" > /dev/null || true
  tarvolin -j1 -f "$list" > "$work/check.json" 2> /dev/null || true
  if [[ $(wc -l < "$work/check.json") -ne $n ]]; then
    echo "scan.sh: tarvolin-cli did not print one line per file of $name" >&2
    exit 1
  fi

  local t_bare t_one t_all t_one_file t_all_file t_peer= t_magic_one= t_magic_all= j
  run_bare() { bare_loop "$list"; }
  run_calls() { calls_loop "$list"; }
  run_one() { tarvolin -j1 -f "$list"; }
  run_all() { tarvolin -f "$list"; }
  run_one_file() { tarvolin -j1 -f "$list" > "$work/out.json"; }
  run_all_file() { tarvolin -f "$list" > "$work/out.json"; }
  local scaling=()
  for j in "${workers[@]}"; do
    if ((j != 1 && j != cores)); then
      eval "run_j$j() { tarvolin -j$j -f \"\$list\"; }"
      scaling+=("j$j")
    fi
  done
  race "$many" bare calls one all one_file all_file "${scaling[@]}"
  t_bare=${fastest[bare]}
  local t_calls=${fastest[calls]}
  t_one=${fastest[one]}
  t_all=${fastest[all]}
  t_one_file=${fastest[one_file]}
  t_all_file=${fastest[all_file]}
  ((peer)) && t_peer=$(best_of 1 peer_loop "$list.lines")
  if ((magic)); then
    t_magic_one=$(best_of 1 tarvolin --magic -j1 -f "$list")
    t_magic_all=$(best_of 1 tarvolin --magic -f "$list")
  fi

  echo
  echo "$name: $n files, warm cache (fastest of $many rounds in turn), output to /dev/null unless said"
  awk -v n="$n" -v bare="$t_bare" -v calls="$t_calls" -v one="$t_one" -v all="$t_all" -v onef="$t_one_file" \
    -v allf="$t_all_file" -v peer="$t_peer" -v magicone="$t_magic_one" -v magicall="$t_magic_all" \
    -v cores="$cores" '
    function row(what, t) { printf "  %-40s %8.3f s %9.0f files/s %7.2fx bare\n", what, t, n / t, t / bare }
    BEGIN {
      row("bare open/read/close loop", bare)
      row("the calls of a run alone (bare_read -s)", calls)
      row("tarvolin-cli --json -j1", one)
      row("tarvolin-cli --json (" cores " workers)", all)
      row("tarvolin-cli --json -j1 > regular file", onef)
      row("tarvolin-cli --json > regular file", allf)
      if (magicone != "") row("tarvolin-cli --json --magic -j1", magicone)
      if (magicall != "") row("tarvolin-cli --json --magic (" cores " workers)", magicall)
      if (peer != "") row("file -b -f LIST", peer)
    }'
  echo "  Workers (tarvolin-cli --json -jN, /dev/null):"
  local t
  for j in "${workers[@]}"; do
    if ((j == 1)); then t=$t_one; elif ((j == cores)); then t=$t_all; else
      t=${fastest[j$j]}
    fi
    awk -v j="$j" -v t="$t" -v bare="$t_bare" -v one="$t_one" -v n="$n" 'BEGIN {
      printf "    -j%-4s %8.3f s %9.0f files/s %7.2fx bare %6.1fx faster than -j1\n", j, t, n / t, t / bare, one / t }'
  done

  if ((cold)); then
    local c_bare c_one c_all c_peer=
    c_bare=$(cold_run bare_loop "$list")
    c_one=$(cold_run tarvolin -j1 -f "$list")
    c_all=$(cold_run tarvolin -f "$list")
    ((peer)) && c_peer=$(cold_run peer_loop "$list.lines")
    echo "  Cold cache (page cache dropped before each of one run), beside warm:"
    awk -v n="$n" -v bare="$c_bare" -v one="$c_one" -v all="$c_all" -v peer="$c_peer" \
      -v wbare="$t_bare" -v wone="$t_one" -v wall="$t_all" -v wpeer="$t_peer" -v cores="$cores" '
      function row(what, t, w) { printf "    %-38s %8.3f s cold %8.3f s warm %7.2fx cold bare\n", what, t, w, t / bare }
      BEGIN {
        row("bare open/read/close loop", bare, wbare)
        row("tarvolin-cli --json -j1", one, wone)
        row("tarvolin-cli --json (" cores " workers)", all, wall)
        if (peer != "") row("file -b -f LIST", peer, wpeer)
      }'
  fi

  local calls= allocs
  if ((strace_files > 0)) && command -v strace > /dev/null; then
    head -z -n "$strace_files" "$list" > "$work/some"
    echo "  System calls per file (strace -f -c, tarvolin-cli --json -j1, $(count "$work/some") files):"
    per_file_calls "$work/some" | tee "$work/calls"
    calls=$(awk '$1 == "all" { print $2 }' "$work/calls")
  fi
  allocs=$(awk -v a="$(allocations_of "$list")" -v z="$(allocations_of /dev/null)" -v n="$n" \
    'BEGIN { printf "%.2f", (a - z) / n }')
  echo "  Heap allocations per file (tarvolin-cli --json -j1): $allocs"

  echo "  Targets:"
  local r
  r=$(awk -v a="$t_one" -v b="$t_bare" 'BEGIN { printf "%.2f", a / b }')
  printf "    %-40s %7s  (at most 1.3: %s)\n" "one worker / bare loop" "$r" "$(verdict "$r" "<=" 1.3)"
  r=$(awk -v a="$t_calls" -v b="$t_bare" 'BEGIN { printf "%.2f", a / b }')
  printf "    %-40s %7s  (its floor: the same calls alone)\n" "bare_read -s / bare loop" "$r"
  r=$(awk -v a="$t_all" -v b="$t_bare" 'BEGIN { printf "%.2f", a / b }')
  printf "    %-40s %7s  (at most 0.2: %s)\n" "all cores / bare loop" "$r" "$(verdict "$r" "<=" 0.2)"
  if [[ -n $t_peer ]]; then
    r=$(awk -v a="$t_peer" -v b="$t_one" 'BEGIN { printf "%.1f", a / b }')
    if [[ $name == /usr* ]]; then
      printf "    %-40s %7s  (at least 80: %s)\n" "file -b / one worker" "$r" "$(verdict "$r" ">=" 80)"
    else
      printf "    %-40s %7s\n" "file -b / one worker" "$r"
    fi
    if [[ -n $t_magic_one ]]; then
      r=$(awk -v a="$t_peer" -v b="$t_magic_one" 'BEGIN { printf "%.2f", a / b }')
      printf "    %-40s %7s\n" "file -b / --magic one worker" "$r"
    fi
  fi
  [[ -z $calls ]] ||
    printf "    %-40s %7s  (at most 4.2: %s)\n" "system calls per file" "$calls" "$(verdict "$calls" "<=" 4.2)"
  if [[ $name == /usr* ]]; then
    printf "    %-40s %7s  (below 1: %s)\n" "heap allocations per file" "$allocs" "$(verdict "$allocs" "<" 1)"
  fi
}

echo "bench/scan.sh on $cores cores, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -sr)"

"$make_tree" "$work/tree" "$files"
find "$work/tree" -type f -print0 | sort -z > "$work/tree.list"
measure "bench tree" "$work/tree.list"

# Real files, spread evenly over the sorted list of /usr's regular files.
find /usr -xdev -type f -readable -print0 | sort -z > "$work/usr.all"
awk -v want="$files" 'BEGIN { RS = "\0"; ORS = "\0" } { all[NR] = $0 }
  END { step = NR / want; for (i = 0; i < want && i < NR; ++i) print all[int(i * step) + 1] }' \
  "$work/usr.all" > "$work/usr.list"
measure "/usr" "$work/usr.list"

if ((big > 0)); then
  "$make_tree" "$work/big" "$big"
  find "$work/big" -type f -print0 | sort -z > "$work/big.list"
  xargs -0 cat < "$work/big.list" > /dev/null
  tarvolin -f "$work/big.list" > /dev/null
  run_big_bare() { bare_loop "$work/big.list"; }
  run_big_all() { tarvolin -f "$work/big.list"; }
  race "$repeats" big_bare big_all
  t_bare=${fastest[big_bare]}
  t_all=${fastest[big_all]}
  r=$(awk -v a="$t_all" -v b="$t_bare" 'BEGIN { printf "%.3f", a / b }')
  echo
  echo "bench tree of $big files, warm cache (fastest of $repeats rounds in turn):"
  awk -v n="$big" -v bare="$t_bare" -v all="$t_all" -v cores="$cores" 'BEGIN {
    printf "  %-40s %8.3f s %9.0f files/s\n", "bare open/read/close loop", bare, n / bare
    printf "  %-40s %8.3f s %9.0f files/s\n", "tarvolin-cli --json (" cores " workers)", all, n / all }'
  printf "  %-40s %7s  (at most 0.12: %s)\n" "all cores / bare loop" "$r" "$(verdict "$r" "<=" 0.12)"
fi
