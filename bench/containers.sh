#!/usr/bin/env bash
# What the container readers give and cost, measured against a build without
# them. A developer runs it by hand; it is not a test.
#
#   bench/containers.sh NEW_CLI PLAIN_CLI [-r ROUNDS] [-o PARTS]
#
#   NEW_CLI    tarvolin-cli with the container readers
#   PLAIN_CLI  the same tarvolin-cli built with ContainerReading::ReadOpenFile
#              returning at once (the scan without container reading), or
#              the commit before the readers, built the same way
#   -r         rounds of each timing (default 11); each round runs both
#              programs, in turn first, and the ratio of that round counts
#   -m         archives of the --members tree (default 20, about 1.4 GiB)
#   -o         the parts, a comma-separated list of (default all):
#                types    every .jar .whl .egg .epub .odt .docx .xlsx of /usr
#                         and the type each gets
#                mismatch the mismatches of all of /usr, before and after
#                usr      the default scan of 20,000 files spread over /usr
#                office   a tree of 10,000 Office files made by LibreOffice
#                members  --members over 1 GB of archives: peak memory
#
# Timings are of one worker (-j1), output to /dev/null, warm cache; the
# reported ratio is the median of the rounds' ratios, with the lowest and
# highest. The machine is shared, so single rounds swing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
new=$(realpath "$1")
plain=$(realpath "$2")
shift 2
rounds=11
archives=20
parts=types,mismatch,usr,office,members
while getopts r:m:o: option; do
  case $option in
    r) rounds=$OPTARG ;;
    m) archives=$OPTARG ;;
    o) parts=$OPTARG ;;
    *) sed -n '5,21p' "$0" >&2; exit 2 ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wants() { [[ ",$parts," == *",$1,"* ]]; }

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# ratio LIST [OPTIONS...]: the median, lowest and highest of the rounds'
# ratios of NEW's time to PLAIN's, and the medians of the times.
ratio() {
  local list=$1
  shift
  local r a b
  : > "$work/ratios"
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then
      a=$(seconds "$new" -j1 "$@" -0 -f "$list")
      b=$(seconds "$plain" -j1 "$@" -0 -f "$list")
    else
      b=$(seconds "$plain" -j1 "$@" -0 -f "$list")
      a=$(seconds "$new" -j1 "$@" -0 -f "$list")
    fi
    echo "$a $b" >> "$work/ratios"
  done
  python3 - "$work/ratios" <<'PY'
import statistics, sys
pairs = [tuple(map(float, line.split())) for line in open(sys.argv[1])]
ratios = sorted(a / b for a, b in pairs)
print("    new %.3f s, plain %.3f s (medians); new/plain %.3f (lowest %.3f, highest %.3f, %d rounds)"
      % (statistics.median(a for a, _ in pairs), statistics.median(b for _, b in pairs),
         statistics.median(ratios), ratios[0], ratios[-1], len(ratios)))
PY
}

echo "bench/containers.sh, $(date -u '+%Y-%m-%d %H:%M') UTC, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

if wants types; then
  echo "Types of the containers of /usr (tarvolin-cli --json -0 -f LIST):"
  for ending in jar whl egg epub odt docx xlsx; do
    find /usr -xdev -type f -name "*.$ending" -print0 > "$work/$ending"
    count=$(tr -cd '\0' < "$work/$ending" | wc -c)
    if ((count == 0)); then
      printf '  .%-5s none on this system\n' "$ending"
      continue
    fi
    "$new" --json --no-dump -0 -f "$work/$ending" | python3 -c '
import collections, json, sys
ending = sys.argv[1]
types = collections.Counter((json.loads(l).get("type") or {}).get("mime") for l in sys.stdin)
print("  .%-5s %4d files: %s" % (ending, sum(types.values()),
      ", ".join("%s %d" % (t, n) for t, n in types.most_common())))' "$ending"
  done
fi

if wants mismatch; then
  find /usr -xdev -type f -print0 > "$work/usr-all"
  "$plain" --mismatch -0 -f "$work/usr-all" -j4 | cut -d: -f1 | sort > "$work/before" || true
  "$new" --mismatch -0 -f "$work/usr-all" -j4 | cut -d: -f1 | sort > "$work/after" || true
  echo "Mismatches of all $(tr -cd '\0' < "$work/usr-all" | wc -c) files of /usr (--mismatch):"
  echo "  plain $(wc -l < "$work/before"), new $(wc -l < "$work/after")," \
    "new ones $(comm -13 "$work/before" "$work/after" | wc -l)," \
    "gone $(comm -23 "$work/before" "$work/after" | wc -l)"
  comm -13 "$work/before" "$work/after" | sed 's/^/    new: /'
fi

if wants usr; then
  find /usr -xdev -type f -print0 | python3 -c '
import sys
paths = sys.stdin.buffer.read().split(b"\0")[:-1]
step = max(1, len(paths) // 20000)
sys.stdout.buffer.write(b"".join(p + b"\0" for p in paths[::step][:20000]))' > "$work/usr"
  echo "Default scan of 20,000 files spread over /usr (--json):"
  ratio "$work/usr" --json
fi

if wants office; then
  # Each made by LibreOffice (tests/containers/make_fixtures.sh), copied
  # under its own ending into 100 folders of 100.
  kinds=(note.docx sheet.xlsx slides.pptx note.odt sheet.ods note.doc sheet.xls note.docm
         sheet.xlsm note.epub)
  for ((i = 0; i < 10000; i++)); do
    dir=$work/office/$((i / 100))
    [ -d "$dir" ] || mkdir -p "$dir"
    kind=${kinds[i % ${#kinds[@]}]}
    cp "$root/tests/containers/$kind" "$dir/$i-$kind"
  done
  find "$work/office" -type f -print0 > "$work/office-list"
  echo "Default scan of 10,000 Office files (--json):"
  ratio "$work/office-list" --json
  rm -rf "$work/office"
fi

if wants members; then
  # Archives of about 70 MiB each (1.4 GiB for 20): tars, stored and
  # deflated ZIPs, tar.gz and tar.xz, each of 50 MiB of random bytes and
  # 2,000 small text files; and a tree of two of them beside it.
  tree=$work/archives
  mkdir -p "$tree/data" "$tree/small"
  head -c 50M /dev/urandom > "$tree/data/random.bin"
  for ((i = 0; i < 2000; i++)); do seq $((i * 1000)) $((i * 1000 + 2500)) > "$tree/small/$i.txt"; done
  mkdir -p "$tree/all"
  for ((i = 0; i < archives; i++)); do
    case $((i % 5)) in
      0) tar -cf "$tree/all/$i.tar" -C "$tree" data small ;;
      1) (cd "$tree" && zip -q -r -0 "$tree/all/$i.zip" data small) ;;
      2) (cd "$tree" && zip -q -r -1 "$tree/all/$i.zip" data small) ;;
      3) tar -cf - -C "$tree" data small | gzip -1 > "$tree/all/$i.tar.gz" ;;
      4) tar -cf - -C "$tree" small data | xz -0 -T4 > "$tree/all/$i.tar.xz" ;;
    esac
  done
  mkdir -p "$tree/two"
  cp "$tree/all/0.tar" "$tree/all/3.tar.gz" "$tree/two/"
  echo "--members -r over archives (peak resident memory, /usr/bin/time -f %M):"
  for set in two all; do
    for jobs in 1 4; do
      size=$(du -sm "$tree/$set" | cut -f1)
      members=$("$new" --members -r "$tree/$set" -j$jobs | wc -l)
      /usr/bin/time -f "%M %e" -o "$work/time" "$new" --members --json -r "$tree/$set" -j$jobs > /dev/null
      read -r rss elapsed < "$work/time"
      printf '  %5d MiB of archives, -j%d: %6d records, %4d MiB peak, %5.1f s\n' \
        "$size" "$jobs" "$members" $((rss / 1024)) "$elapsed"
    done
  done
fi
