#!/bin/sh
# The window's latency under a virtual X server (Xvfb): the median of RUNS
# starts (default 15) of each layout in a folder of FILES files (default
# 20000: a program, a text file and empty files), and in the browse layout
# the medians of Enter in the pattern box and of a click to the dump drawn;
# beside them the start of an empty Qt window, the floor of the two starts,
# and the browse layout's start in a folder of 100 files (start_small_ms),
# the baseline of the large folder's start. Every round takes each of them
# once, so the ratios compare starts under the same load. REPEATS (default
# 100) Enters and clicks are taken in each browse run.
#   bench/window_latency.sh [-b BUILD]        (default build: build/ci)
# With WM=1 the runs are taken under openbox, as on a desktop.
set -eu

build=build/ci
[ "${1:-}" = -b ] && build=$2
bench=$build/bench/window_latency
[ -x "$bench" ] || { echo "no $bench: build the ci preset first" >&2; exit 1; }
files=${FILES:-20000}
runs=${RUNS:-15}
repeats=${REPEATS:-100}

samples=$(mktemp -d)
server=
manager=
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$samples"
}
trap cleanup EXIT INT TERM
printf 'Release notes\r\n\r\nNothing changed.\r\n' >"$samples/notes.txt"
mkdir "$samples/large" "$samples/small"
for folder in large small; do
  cp "$bench" "$samples/$folder/program"
  cp "$samples/notes.txt" "$samples/$folder/notes.txt"
done
(cd "$samples/large" && seq -f 'file%06g.dat' 3 "$files" | xargs touch)
(cd "$samples/small" && seq -f 'file%06g.dat' 3 100 | xargs touch)

# Xvfb writes its display number once it takes connections.
exec 3>"$samples/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
while [ ! -s "$samples/display" ]; do sleep 0.05; done
DISPLAY=:$(cat "$samples/display")
export DISPLAY
if [ "${WM:-0}" = 1 ]; then
  openbox >/dev/null 2>&1 &
  manager=$!
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done
fi

i=0
while [ "$i" -lt "$runs" ]; do
  QT_QPA_PLATFORM=xcb "$bench" bare 2>/dev/null
  for layout in compact browse; do
    QT_QPA_PLATFORM=xcb "$bench" "$layout" "$samples/large" program notes.txt "$repeats" 2>/dev/null
  done
  QT_QPA_PLATFORM=xcb "$bench" browse "$samples/small" program notes.txt 1 2>/dev/null |
    sed -n 's/^start_browse_ms /start_small_ms /p'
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
