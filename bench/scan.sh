#!/usr/bin/env bash
# Times scans of lists of files against the bare open/read/close loop (the
# floor) and file(1) (the well-known peer), as ratios of times taken in the
# same run, and counts what tarvolin-cli spends per file: system calls and
# heap allocations. A developer runs it by hand; it is not a test.
#
#   bench/scan.sh [-n FILES] [-N FILES] [-b BUILD_DIR] [-r REPEATS] [-s FILES] [-d TREE]
#                 [-o PARTS] [-C] [-F] [-M]
#
#   -n  files in each of the two lists (default 20000): a tree of the kinds
#       of bench/fixtures.cpp in turn, and real files spread evenly over /usr
#   -N  files in the large tree (default 200000; 0 skips it)
#   -b  the build with the benchmarks (default build/ci: cmake --preset ci &&
#       cmake --build --preset ci)
#   -r  repeats (default 5): the warm timings of a list run in turn, three times this
#       many rounds (the large trees and file(1): this many); --magic runs once
#   -s  files for the system-call count (default 2000; 0 skips it)
#   -d  the real tree copied for the -r runs (default /usr/lib; it should hold
#       10,000 directories or more): its directories, links and the first 64 KiB
#       of its files (bench/copy_heads.py); "-" skips them
#   -o  the parts to run, a comma-separated list of tree, usr, big, dirs, start
#       (default all of them)
#   -C  no cold-cache timings (they need root, and slow everyone's builds a moment)
#   -F  no file(1) timings
#   -M  no --magic timings (libmagic's second opinion; one run each)
#
# Each round runs the programs in another order (rotated by one), so that none
# is always first after a pause or last behind a burst of other work. Every
# ratio is reported twice: the median of the ratios of the same round, with
# the lowest and highest of them, and the ratio of the fastest times of all
# rounds. The targets are judged by the medians; on a shared machine single
# rounds swing, and the fastest time depends on luck.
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
real_tree=/usr/lib
parts=tree,usr,big,dirs,start
while getopts n:N:b:r:s:d:o:CFM option; do
  case $option in
    n) files=$OPTARG ;;
    N) big=$OPTARG ;;
    b) build=$OPTARG ;;
    r) repeats=$OPTARG ;;
    s) strace_files=$OPTARG ;;
    d) real_tree=$OPTARG ;;
    o) parts=$OPTARG ;;
    C) cold=0 ;;
    F) peer=0 ;;
    M) magic=0 ;;
    *) sed -n '7,25p' "$0" >&2; exit 2 ;;
  esac
done
wanted() { [[ ,$parts, == *,$1,* ]]; }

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

# The machine's load when a part starts: it is shared, and the figures mean
# little without it.
load() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"; }

# Seconds between two $EPOCHREALTIME readings.
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }

# The fastest of N runs of a command, in seconds. Output goes to /dev/null.
best_of() {
  local runs=$1 best= start end elapsed
  shift
  for ((i = 0; i < runs; ++i)); do
    start=$EPOCHREALTIME
    "$@" > /dev/null 2>&1 || true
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
# them hold: race ROUNDS NAME... runs the function run_NAME once a round, in
# an order rotated by one each round, and keeps each time in took[NAME:ROUND]
# and the fastest in fastest[NAME]. Output goes to /dev/null, or where
# run_NAME sends it; $work/out.json is removed before every run.
declare -A fastest took
rounds_of=0
race() {
  local rounds=$1 name start elapsed k i
  shift
  local names=("$@")
  k=${#names[@]}
  rounds_of=$rounds
  for name in "${names[@]}"; do fastest[$name]=; done
  for ((round = 0; round < rounds; ++round)); do
    for ((i = 0; i < k; ++i)); do
      name=${names[(i + round) % k]}
      rm -f "$work/out.json"
      start=$EPOCHREALTIME
      "run_$name" > /dev/null 2>&1 || true
      elapsed=$(seconds "$start" "$EPOCHREALTIME")
      took[$name:$round]=$elapsed
      if [[ -z ${fastest[$name]} ]] || awk -v a="$elapsed" -v b="${fastest[$name]}" 'BEGIN { exit !(a < b) }'; then
        fastest[$name]=$elapsed
      fi
    done
  done
}

# The ratios of A's time to B's in each round of the last race: "MEDIAN LOW
# HIGH". With a third argument "-", the differences in milliseconds instead.
per_round() {
  local a=$1 b=$2 values=() round
  for ((round = 0; round < rounds_of; ++round)); do
    values+=("${took[$a:$round]}" "${took[$b:$round]}")
  done
  printf '%s\n' "${values[@]}" | awk -v difference="${3:-}" '
    NR % 2 { a = $1; next }
    { v[++n] = difference == "-" ? (a - $1) * 1000 : a / $1 }
    END {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "%.4f %.4f %.4f\n", median, v[1], v[n]
    }'
}

# The median of the last race's per-round ratios of A to B alone.
median_of() { per_round "$1" "$2" | cut -d' ' -f1; }

# "MEDIAN (LOW to HIGH)" of the last race's ratios of A to B, for a table.
spread() {
  per_round "$1" "$2" | awk '{ printf "%.3f (%.3f to %.3f)", $1, $2, $3 }'
}

# One run with nothing of the files in the page cache.
cold_run() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
  best_of 1 "$@"
}

bare_loop() { "$bare" -0 < "$1"; }
calls_loop() { "$bare" -0 -s < "$1"; }
threaded_loop() { "$bare" -0 -t "$cores" < "$1"; }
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

# A row of a table: what, the fastest time, files a second at it, the ratio of
# the fastest times to the base's, and the median of the per-round ratios
# (lowest to highest).
row() {
  local what=$1 name=$2 base=$3 n=$4
  awk -v what="$what" -v t="${fastest[$name]}" -v b="${fastest[$base]}" -v n="$n" -v s="$(spread "$name" "$base")" \
    'BEGIN { printf "  %-42s %8.3f s %9.0f files/s %7.3fx   %s\n", what, t, n / t, t / b, s }'
}
table_head() {
  printf "  %-42s %10s %17s %8s   %s\n" "" "fastest" "" "fastest" "median of rounds (lowest to highest)"
}

# A target judged by the median of the last race's ratios of A to B, with the
# ratio of the fastest times and the spread beside it.
target() {
  local what=$1 a=$2 b=$3 op=$4 limit=$5 m
  m=$(median_of "$a" "$b")
  awk -v what="$what" -v m="$m" -v s="$(per_round "$a" "$b" | awk '{ printf "%.3f to %.3f", $2, $3 }')" -v f="$(awk -v a="${fastest[$a]}" -v b="${fastest[$b]}" 'BEGIN { print a / b }')" \
    -v rule="$op $limit: $(verdict "$m" "$op" "$limit")" \
    'BEGIN { printf "    %-40s %6.3f  (%s)   rounds %s, fastest %.3f\n", what, m, rule, s, f }'
}
floor_line() {
  local what=$1 a=$2 b=$3
  awk -v what="$what" -v m="$(median_of "$a" "$b")" -v s="$(spread "$a" "$b")" \
    'BEGIN { printf "    %-40s %6.3f  (a floor: %s)\n", what, m, s }'
}

# Times everything on one list (NUL-separated) and prints its table.
measure() {
  local name=$1 list=$2 n
  n=$(count "$list")
  tr '\0' '\n' < "$list" > "$list.lines"
  # Warm the page cache and the directory entries, and check that
  # tarvolin-cli prints one line per file.
  xargs -0 cat < "$list" > /dev/null 2>&1 || true
  bare_loop "$list" > /dev/null || true
  tarvolin -j1 -f "$list" > "$work/check.json" 2> /dev/null || true
  # The stream's first object, what made it, and a record a file.
  if [[ $(wc -l < "$work/check.json") -ne $((n + 1)) ]]; then
    echo "scan.sh: tarvolin-cli did not print one line per file of $name" >&2
    exit 1
  fi

  echo
  echo "$name: $n files, warm cache, $many rounds in turn, output to /dev/null unless said; $(load)"
  run_bare() { bare_loop "$list"; }
  run_calls() { calls_loop "$list"; }
  run_threads() { threaded_loop "$list"; }
  run_one() { tarvolin -j1 -f "$list"; }
  run_all() { tarvolin -f "$list"; }
  run_one_file() { tarvolin -j1 -f "$list" > "$work/out.json"; }
  run_all_file() { tarvolin -f "$list" > "$work/out.json"; }
  local scaling=() j
  for j in "${workers[@]}"; do
    if ((j != 1 && j != cores)); then
      eval "run_j$j() { tarvolin -j$j -f \"\$list\"; }"
      scaling+=("j$j")
    fi
  done
  race "$many" bare calls threads one all one_file all_file "${scaling[@]}"
  table_head
  row "bare open/read/close loop" bare bare "$n"
  row "the calls of a run alone (bare_read -s)" calls bare "$n"
  row "bare loop on $cores threads (bare_read -t)" threads bare "$n"
  row "tarvolin-cli --json -j1" one bare "$n"
  row "tarvolin-cli --json ($cores workers)" all bare "$n"
  row "tarvolin-cli --json -j1 > regular file" one_file bare "$n"
  row "tarvolin-cli --json > regular file" all_file bare "$n"
  echo "  Workers (tarvolin-cli --json -jN, /dev/null), against -j1:"
  local which
  for j in "${workers[@]}"; do
    if ((j == 1)); then which=one; elif ((j == cores)); then which=all; else which=j$j; fi
    awk -v j="$j" -v t="${fastest[$which]}" -v n="$n" -v s="$(per_round one "$which")" 'BEGIN {
      split(s, v, " ")
      printf "    -j%-4s %8.3f s %9.0f files/s %6.1fx faster than -j1 (median of rounds)\n", j, t, n / t, v[1] }'
  done
  echo "  Targets (medians of the per-round ratios):"
  target "one worker / bare loop" one bare "<=" 1.3
  floor_line "bare_read -s / bare loop" calls bare
  target "all cores / bare loop" all bare "<=" 0.15
  floor_line "bare_read -t $cores / bare loop" threads bare

  if ((peer)); then
    run_peer() { peer_loop "$list.lines"; }
    race "$repeats" one peer
    awk -v t="${fastest[peer]}" -v n="$n" -v s="$(spread peer one)" -v rounds="$repeats" 'BEGIN {
      printf "  file -b -f LIST, %d rounds in turn with -j1: fastest %.3f s (%.0f files/s); its time over -j1 %s\n",
        rounds, t, n / t, s }'
    if [[ $name == /usr* ]]; then
      target "file -b / one worker" peer one ">=" 80
    else
      awk -v m="$(median_of peer one)" 'BEGIN { printf "    %-40s %6.1f\n", "file -b / one worker", m }'
    fi
  fi
  if ((magic)); then
    local t_magic_one t_magic_all
    t_magic_one=$(best_of 1 tarvolin --magic -j1 -f "$list")
    t_magic_all=$(best_of 1 tarvolin --magic -f "$list")
    awk -v n="$n" -v one="$t_magic_one" -v all="$t_magic_all" -v cores="$cores" 'BEGIN {
      printf "  %-42s %8.3f s %9.0f files/s (one run)\n", "tarvolin-cli --json --magic -j1", one, n / one
      printf "  %-42s %8.3f s %9.0f files/s (one run)\n", "tarvolin-cli --json --magic (" cores " workers)", all, n / all }'
  fi

  if ((cold)); then
    local c_bare c_one c_all c_peer=
    c_bare=$(cold_run bare_loop "$list")
    c_one=$(cold_run tarvolin -j1 -f "$list")
    c_all=$(cold_run tarvolin -f "$list")
    ((peer)) && c_peer=$(cold_run peer_loop "$list.lines")
    echo "  Cold cache (page cache dropped before each of one run):"
    awk -v n="$n" -v bare="$c_bare" -v one="$c_one" -v all="$c_all" -v peer="$c_peer" -v cores="$cores" '
      function line(what, t) { printf "    %-40s %8.3f s cold %7.2fx cold bare\n", what, t, t / bare }
      BEGIN {
        line("bare open/read/close loop", bare)
        line("tarvolin-cli --json -j1", one)
        line("tarvolin-cli --json (" cores " workers)", all)
        if (peer != "") line("file -b -f LIST", peer)
      }'
  fi

  local calls= allocs
  if ((strace_files > 0)) && command -v strace > /dev/null; then
    head -z -n "$strace_files" "$list" > "$work/some"
    echo "  System calls per file (strace -f -c, tarvolin-cli --json -j1, $(count "$work/some") files):"
    per_file_calls "$work/some" | tee "$work/calls"
    calls=$(awk '$1 == "all" { print $2 }' "$work/calls")
    printf "    %-12s (at most 4.2: %s)\n" "" "$(verdict "$calls" "<=" 4.2)"
  fi
  allocs=$(awk -v a="$(allocations_of "$list")" -v z="$(allocations_of /dev/null)" -v n="$n" \
    'BEGIN { printf "%.2f", (a - z) / n }')
  echo "  Heap allocations per file (tarvolin-cli --json -j1): $allocs (below 1: $(verdict "$allocs" "<" 1))"
}

echo "bench/scan.sh on $cores cores, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -sr), $(load)"

if wanted tree; then
  "$make_tree" "$work/tree" "$files"
  find "$work/tree" -type f -print0 | sort -z > "$work/tree.list"
  measure "bench tree" "$work/tree.list"
fi

if wanted usr; then
  # Real files, spread evenly over the sorted list of /usr's regular files.
  find /usr -xdev -type f -readable -print0 | sort -z > "$work/usr.all"
  awk -v want="$files" 'BEGIN { RS = "\0"; ORS = "\0" } { all[NR] = $0 }
    END { step = NR / want; for (i = 0; i < want && i < NR; ++i) print all[int(i * step) + 1] }' \
    "$work/usr.all" > "$work/usr.list"
  measure "/usr" "$work/usr.list"
fi

if wanted big && ((big > 0)); then
  "$make_tree" "$work/big" "$big"
  find "$work/big" -type f -print0 | sort -z > "$work/big.list"
  xargs -0 cat < "$work/big.list" > /dev/null
  tarvolin -f "$work/big.list" > /dev/null
  run_big_bare() { bare_loop "$work/big.list"; }
  run_big_threads() { threaded_loop "$work/big.list"; }
  run_big_one() { tarvolin -j1 -f "$work/big.list"; }
  run_big_all() { tarvolin -f "$work/big.list"; }
  echo
  echo "bench tree of $big files, warm cache, $repeats rounds in turn; $(load)"
  race "$repeats" big_bare big_threads big_one big_all
  table_head
  row "bare open/read/close loop" big_bare big_bare "$big"
  row "bare loop on $cores threads (bare_read -t)" big_threads big_bare "$big"
  row "tarvolin-cli --json -j1" big_one big_bare "$big"
  row "tarvolin-cli --json ($cores workers)" big_all big_bare "$big"
  echo "  Targets (medians of the per-round ratios):"
  target "one worker / bare loop" big_one big_bare "<=" 1.4
  target "all cores / bare loop" big_all big_bare "<=" 0.12
  floor_line "bare_read -t $cores / bare loop" big_threads big_bare
fi

if wanted dirs && [[ $real_tree != - ]]; then
  # A copy of a real tree, for -r: its directories as they are, many and
  # small, against a list of the same files.
  python3 "$root/bench/copy_heads.py" "$real_tree" "$work/dirs" 2> "$work/dirs.counts"
  find "$work/dirs" -type f -print0 | sort -z > "$work/dirs.list"
  n=$(count "$work/dirs.list")
  directories=$(find "$work/dirs" -type d | wc -l)
  xargs -0 cat < "$work/dirs.list" > /dev/null
  tarvolin -r "$work/dirs" > /dev/null 2>&1 || true
  run_dirs_bare() { bare_loop "$work/dirs.list"; }
  run_dirs_f_one() { tarvolin -j1 -f "$work/dirs.list"; }
  run_dirs_r_one() { tarvolin -j1 -r "$work/dirs"; }
  run_dirs_f_all() { tarvolin -f "$work/dirs.list"; }
  run_dirs_r_all() { tarvolin -r "$work/dirs"; }
  echo
  echo "copy of $real_tree: $directories directories, $n files, warm cache, $many rounds in turn; $(load)"
  race "$many" dirs_bare dirs_f_one dirs_r_one dirs_f_all dirs_r_all
  table_head
  row "bare open/read/close loop" dirs_bare dirs_bare "$n"
  row "tarvolin-cli --json -j1 -f LIST" dirs_f_one dirs_bare "$n"
  row "tarvolin-cli --json -j1 -r TREE" dirs_r_one dirs_bare "$n"
  row "tarvolin-cli --json -f LIST ($cores workers)" dirs_f_all dirs_bare "$n"
  row "tarvolin-cli --json -r TREE ($cores workers)" dirs_r_all dirs_bare "$n"
  echo "  Targets (medians of the per-round ratios):"
  target "-r / -f, $cores workers" dirs_r_all dirs_f_all "<=" 1.2
  awk -v m="$(median_of dirs_r_one dirs_f_one)" -v s="$(spread dirs_r_one dirs_f_one)" \
    'BEGIN { printf "    %-40s %6.3f  (rounds %s)\n", "-r / -f, one worker", m, s }'
fi

if wanted start; then
  # What starting costs: a run on an empty list against the bare loop's.
  run_start_bare() { "$bare" -0 < /dev/null; }
  run_start_cli() { "$cli" --json -0 -f /dev/null; }
  startups=$((many * 4))
  echo
  echo "start-up, an empty list, $startups rounds in turn; $(load)"
  race "$startups" start_bare start_cli
  read -r m low high < <(per_round start_cli start_bare -)
  awk -v b="${fastest[start_bare]}" -v c="${fastest[start_cli]}" 'BEGIN {
    printf "  %-42s %8.2f ms (fastest)\n  %-42s %8.2f ms (fastest)\n",
      "bare_read -0 < /dev/null", b * 1000, "tarvolin-cli --json -0 -f /dev/null", c * 1000 }'
  printf "    %-40s %6.2f ms  (at most 1: %s)   rounds %.2f to %.2f\n" "more than the bare loop, median" \
    "$m" "$(verdict "$m" "<=" 1)" "$low" "$high"
fi
