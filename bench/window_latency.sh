#!/bin/sh
# The window's start-up and click latency under a virtual X server (Xvfb):
# the median of RUNS starts (default 15), each followed by 200 clicks that
# alternate between a program and a text file.
#   bench/window_latency.sh [-b BUILD]        (default build: build/ci)
set -eu

build=build/ci
[ "${1:-}" = -b ] && build=$2
bench=$build/bench/window_latency
display=:${LATENCY_DISPLAY:-96}
[ -x "$bench" ] || { echo "no $bench: build the ci preset first" >&2; exit 1; }

samples=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$samples"
}
trap cleanup EXIT INT TERM
cp "$bench" "$samples/program"
printf 'Release notes\r\n\r\nNothing changed.\r\n' >"$samples/notes.txt"

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
sleep 1

runs=${RUNS:-15}
i=0
while [ "$i" -lt "$runs" ]; do
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$bench" "$samples/program" "$samples/notes.txt" 2>/dev/null
  i=$((i + 1))
done | awk '
  { values[$1] = values[$1] " " $2 }
  END {
    for (key in values) {
      n = split(values[key], v, " ")
      for (a = 1; a <= n; a++) for (b = a + 1; b <= n; b++) if (v[b] < v[a]) { t = v[a]; v[a] = v[b]; v[b] = t }
      printf "%s median %s (min %s, max %s, %d runs)\n", key, v[int((n + 1) / 2)], v[1], v[n], n
    }
  }' | sort
