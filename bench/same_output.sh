#!/usr/bin/env bash
# Checks that two builds of tarvolin-cli print exactly the same (standard
# output, standard error and exit status, by MD5) in every output form, at
# one worker and at all cores: on the bench tree, on files spread over /usr,
# on the fuzz corpus, and with -r over a copy of a real tree. For a change
# meant to alter nothing that is printed. A developer runs it by hand.
#
#   bench/same_output.sh [-n FILES] [-d TREE] [-b BUILD_DIR] BEFORE_CLI AFTER_CLI
#
#   -n  files in the bench tree and in the /usr list (default 20000)
#   -d  the real tree copied for the -r runs (default /usr/lib; "-" skips them)
#   -b  the build with make_bench_tree (default build/ci)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=20000
real_tree=/usr/lib
build=$root/build/ci
while getopts n:d:b: option; do
  case $option in
    n) files=$OPTARG ;;
    d) real_tree=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '7,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if (($# != 2)); then
  sed -n '7,12p' "$0" >&2
  exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
cores=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The MD5 of what one run printed on both streams, and how it ended; a JSON
# stream's first object, which names the program, the time and the host, is
# left out.
printed() {
  local status=0
  "$@" > "$work/out" 2> "$work/err" || status=$?
  sed -i '1{/^{"provenance": /d}' "$work/out"
  echo "$(cat "$work/out" "$work/err" | md5sum | cut -d' ' -f1) $status $(wc -c < "$work/out")"
}

forms=("" --json --csv --long --summary --mime-type)
differ=0
compare() {
  local what=$1 form jobs a b
  shift
  for form in "${forms[@]}"; do
    for jobs in 1 "$cores"; do
      a=$(printed "$before" $form -j"$jobs" "$@")
      b=$(printed "$after" $form -j"$jobs" "$@")
      if [[ $a == "$b" ]]; then
        printf '  same     %-12s -j%-3s %-12s %s\n' "$what" "$jobs" "${form:-(lines)}" "$a"
      else
        printf '  DIFFERS  %-12s -j%-3s %-12s %s against %s\n' "$what" "$jobs" "${form:-(lines)}" "$a" "$b"
        differ=1
      fi
    done
  done
}

"$build/bench/make_bench_tree" "$work/tree" "$files"
find "$work/tree" -type f -print0 | sort -z > "$work/tree.list"
compare "bench tree" -0 -f "$work/tree.list"

find /usr -xdev -type f -readable -print0 | sort -z > "$work/usr.all"
awk -v want="$files" 'BEGIN { RS = "\0"; ORS = "\0" } { all[NR] = $0 }
  END { step = NR / want; for (i = 0; i < want && i < NR; ++i) print all[int(i * step) + 1] }' \
  "$work/usr.all" > "$work/usr.list"
compare "/usr" -0 -f "$work/usr.list"

find "$root/fuzz/corpus" -type f -print0 | sort -z > "$work/corpus.list"
compare "fuzz corpus" -0 -f "$work/corpus.list"

if [[ $real_tree != - ]]; then
  python3 "$root/bench/copy_heads.py" "$real_tree" "$work/dirs" 2> /dev/null
  compare "-r copy" -r "$work/dirs"
fi

if ((differ)); then
  echo "same_output.sh: the two builds print differently" >&2
  exit 1
fi
echo "same_output.sh: the same in every form"
