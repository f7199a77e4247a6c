#!/usr/bin/env bash
# The progress line: drawn on standard error when it is a terminal (a pty
# made by script(1)), in every form, and erased at the end; --no-progress
# hides it and --progress shows it where standard error is a file. The list
# of paths comes slowly, so that the scan outlasts the line's first second.
#   progress_line.sh CLI
set -euo pipefail

cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'GIF89a\002\000\003\000' >a.gif
printf 'slow_list() { echo a.gif; sleep 1.3; echo a.gif; echo a.gif; }\n' >slow.sh

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# On a terminal: the line, then its erasure as the last thing written.
erase=$'\r\033[K'
line="3 of 3 files, [0-9,]+ files/s, 30 B read, 0:0[12] elapsed, about 0:00 left"
for form in "" --json --csv --long; do
  script -qec ". ./slow.sh; slow_list | '$cli' $form -f - >records" typescript >/dev/null ||
    fail "${form:-line form}: exit status"
  sed -e '1d' -e '$d' typescript >terminal
  grep -qE "$line" terminal || fail "${form:-line form}: no line: $(cat -A terminal)"
  [ "$(tail -c 5 terminal | head -c 4)" = "$erase" ] || fail "${form:-line form}: not erased"
  [ "$(grep -c 'a.gif' records)" -eq 3 ] || fail "${form:-line form}: records"
done

# --no-progress: nothing on the terminal.
script -qec ". ./slow.sh; slow_list | '$cli' --json --no-progress -f - >records" typescript >/dev/null
[ "$(sed -e '1d' -e '$d' typescript | tr -d '\r\n')" = "" ] || fail "--no-progress drew"

# --progress into a file: each drawing a line, no terminal controls.
bash -c ". ./slow.sh; slow_list | '$cli' --json --progress -f - >records 2>log"
grep -qxE "$line" log || fail "--progress: $(cat -A log)"
! grep -q $'\033' log || fail "--progress: terminal controls in a file"
# Without either, standard error a file: nothing.
bash -c ". ./slow.sh; slow_list | '$cli' --json -f - >records 2>log"
[ ! -s log ] || fail "a file got the line: $(cat -A log)"

[ "$failures" -eq 0 ] && echo "all held"
exit $((failures != 0))
