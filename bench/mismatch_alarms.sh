#!/usr/bin/env bash
# How many files of a tree --mismatch flags, without and with --magic, and
# which: on an honest system every one is a false alarm to look at. Then
# bench/disguises.sh, whose disguised files must all be flagged. A developer
# runs it by hand; it is not a test.
#   bench/mismatch_alarms.sh [-b BUILD_DIR] [-t TREE] [-j JOBS] [-n]   (-n: no disguises)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/ci
tree=/usr
jobs=6
disguises=yes
while getopts b:t:j:n option; do
  case $option in
    b) build=$OPTARG ;;
    t) tree=$OPTARG ;;
    j) jobs=$OPTARG ;;
    n) disguises= ;;
    *) sed -n '6p' "$0" >&2; exit 2 ;;
  esac
done
cli=$(realpath "$build/cli/tarvolin-cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find "$tree" -xdev -type f -readable -print0 | LC_ALL=C sort -z > "$work/list"
echo "files under $tree: $(tr -cd '\0' < "$work/list" | wc -c)"
for magic in "" --magic; do
  label=${magic:-"without --magic"}
  # Exit 3 only says that there were mismatches.
  "$cli" $magic --mismatch -j"$jobs" -0 -f "$work/list" 2> /dev/null | tr '\0' '\n' |
    LC_ALL=C sort > "$work/alarms" || true
  echo "$label: $(wc -l < "$work/alarms") alarms"
  sed 's/^/  /' "$work/alarms" | cut -c1-200
done

if [ -n "$disguises" ]; then
  echo "bench/disguises.sh:"
  "$root/bench/disguises.sh" -b "$build" | sed 's/^/  /'
fi
