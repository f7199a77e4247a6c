#!/usr/bin/env bash
# The size of --report's page for a bench tree of N files (with --hash, so
# that its duplicates are listed) and the time headless Chromium takes to
# render it, against an empty page rendered the same way: the difference is
# the page's own work. A developer runs it by hand.
#
#   bench/report_page.sh [-n FILES] [-b BUILD_DIR] [-r REPEATS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=150000
build=$root/build/ci
repeats=5
while getopts n:b:r: option; do
  case $option in
    n) files=$OPTARG ;;
    b) build=$OPTARG ;;
    r) repeats=$OPTARG ;;
    *) sed -n '7p' "$0" >&2; exit 2 ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_tree" "$work/tree" "$files"
"$build/cli/tarvolin-cli" -r --hash xxh128 --report "$work/page.html" "$work/tree" || true
echo '<!DOCTYPE html><html><body></body></html>' >"$work/blank.html"
echo "page of $files files: $(stat -c %s "$work/page.html") bytes"

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --window-size=1200,3000)
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
best() {
  local page=$1 best=999 k start took
  for ((k = 0; k < repeats; k++)); do
    start=$(date +%s.%N)
    chromium "${flags[@]}" --user-data-dir="$(mktemp -d -p "$work")" \
      --screenshot="$work/shot.png" "file://$page" >/dev/null 2>&1
    took=$(echo "$(date +%s.%N) - $start" | bc)
    best=$(echo "if ($took < $best) $took else $best" | bc)
  done
  echo "$best"
}
blank=$(best "$work/blank.html")
page=$(best "$work/page.html")
echo "chromium, best of $repeats: empty page $blank s, report $page s: the page's own work $(echo "$page - $blank" | bc) s"
