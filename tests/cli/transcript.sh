#!/usr/bin/env bash
# Runs tarvolin-cli over small files made here and prints each command, what
# it printed and its exit status, so that any change of output shows in review.
#   transcript.sh CLI --write FILE   regenerate the committed transcript
#   transcript.sh CLI --check FILE   fail when the output differs from it
set -euo pipefail

cli=("$(realpath "$1")")
# Root reads every file whatever its mode; without these two capabilities it
# is refused like anyone else, so the unreadable file below is unreadable to
# the runs in CI too.
if [ "$(id -u)" -eq 0 ]; then
  cli=(setpriv --bounding-set=-dac_override,-dac_read_search "${cli[@]}")
fi
mode=$2
transcript=$(realpath -m "$3")

work=$(mktemp -d)
# The closed directory below is opened again first, or a user could not remove it.
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

mkdir -p files/sub
printf 'GIF89a\x02\x00\x03\x00\xF7' > files/picture.gif
printf 'PK\x03\x04\x14\x00rest of a zip archive' > files/holiday.jpg
printf 'PK\x03\x04\x0A\x00rest of a zip archive' > files/archive.zip
printf 'first line\r\nsecond line\r\n' > files/notes.txt
printf 'MZ\x90\x00' > files/tool.txt
printf '\x1B]0;pwned\x07\x1B[2J' > files/escape.bin
printf '%%!PS-Adobe-\x1B[2J\x9B1m' > files/escape.ps
printf 'plain' > "files/name-$(printf '\x1B[7m-\xE9').txt"
: > files/empty
printf '{\\rtf1\\ansi hello}' > files/sub/letter.rtf
mkfifo files/pipe
# Apart from files/, so that the scans of it stay as they are.
mkdir more lists
printf 'GIF89a' > more/locked.gif
chmod 000 more/locked.gif
mkdir more/closed
printf 'GIF89a' > more/closed/inside.gif
chmod 000 more/closed
printf 'plain' > 'more/two
lines.txt'
printf 'files/picture.gif\n\nfiles/missing.gif\nmore/locked.gif\n' > lists/paths.txt
ln -s picture.gif files/link-to-picture.gif
ln -s .. files/sub/up
# Disguises only libmagic sees through: an xz archive and a gzip file.
mkdir disguised
printf '\xFD7zXZ\x00\x00\x04\xE6\xD6\xB4\x46\x02\x00\x21\x01\x16\x00\x00\x00' > disguised/photo.png
printf '\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\x4B\x4C\x4A\x06\x00' > disguised/song.mp3
# The records give each file's time of last change: the same in every run.
find . -exec touch -h -d '2001-02-03 04:05:06 UTC' {} +

# A JSON stream's first object tells the program, the command line, the time
# and the host, which differ from run to run: shown by its key alone.
steady() { sed -E 's/^\{"provenance": .*\}$/{"provenance": ...}/'; }

run() {
  printf '$ tarvolin-cli'
  [ $# -eq 0 ] || printf ' %q' "$@"
  printf '\n'
  set +e
  "${cli[@]}" "$@" > "$work/output" 2>&1
  local status=$?
  set -e
  steady < "$work/output"
  printf '[exit %d]\n\n' "$status"
}

# A pipeline, shown as written and run with tarvolin-cli standing for the
# program; its status is the program's, not the last command's. Output that
# does not end a line gets a line end, so the status stays on a line of its own.
pipeline() {
  printf '$ %s\n' "$1"
  set +e
  (
    tarvolin-cli() { "${cli[@]}" "$@"; }
    eval "$1"
  ) > "$work/output" 2>&1
  local status=$?
  set -e
  steady < "$work/output"
  [ ! -s "$work/output" ] || [ -z "$(tail -c 1 "$work/output")" ] || printf '\n'
  printf '[exit %d]\n\n' "$status"
}

# Like run, with FILE on standard input.
run_piped() {
  local file=$1
  shift
  printf '$ tarvolin-cli'
  printf ' %q' "$@"
  printf ' < %q\n' "$file"
  set +e
  "${cli[@]}" "$@" < "$file" > "$work/output" 2>&1
  local status=$?
  set -e
  steady < "$work/output"
  printf '[exit %d]\n\n' "$status"
}

{
  run files/picture.gif files/notes.txt files/empty
  run files/missing.gif
  run files/pipe
  run files/escape.bin files/escape.ps files/name-*
  run files/sub
  run --long files/picture.gif
  run --json files/holiday.jpg files/missing.gif
  run -j1 -r files
  run --mismatch -r files
  run --mismatch files/missing.gif files/holiday.jpg
  run --json files/name-*
  run --json --long files/picture.gif
  run --magic files/picture.gif files/notes.txt files/empty files/missing.gif files/pipe
  run --magic --mismatch -j1 -r files
  run --magic --mismatch disguised/photo.png disguised/song.mp3 files/notes.txt
  run --magic --json disguised/photo.png
  run --magic --csv disguised/photo.png files/notes.txt files/missing.gif
  run --magic --mime-type files/empty disguised/song.mp3 files/picture.gif
  run more/locked.gif
  run --json more/locked.gif
  # A path that cannot be looked up names a file all the same: its failure is told.
  run more/closed/inside.gif
  run "files/$(printf '%0300d' 0).gif"
  run -f lists/paths.txt
  run -f lists/missing.txt
  pipeline "printf 'files/notes.txt\\n' | tarvolin-cli -f - files/empty"
  # The records of -0 end in NUL, shown by cat -v as ^@.
  pipeline "printf 'files/picture.gif\\0more/two\\nlines.txt\\0' | tarvolin-cli -0 -f - | cat -v"
  run
  run -b files/picture.gif files/missing.gif
  run --mime-type files/picture.gif files/notes.txt files/escape.bin files/pipe
  run -b --mime-type files/holiday.jpg files/tool.txt files/empty
  run --csv files/picture.gif files/notes.txt files/pipe files/missing.gif
  run --json --no-dump files/picture.gif files/missing.gif
  run --long --no-dump files/picture.gif
  run --summary -r files
  run --summary files/picture.gif files/missing.gif
  run --json --no-dump --summary files/picture.gif files/archive.zip
  run_piped files/picture.gif -
  run_piped files/holiday.jpg --json --no-dump files/archive.zip -
  run_piped files/tool.txt -b --mime-type -
  run_piped files/sub --json --no-dump -
  run -f - -
  run -L -r files
  run files/link-to-picture.gif
  run --mismatch files/holiday.jpg files/picture.gif
  run --mismatch files/holiday.jpg files/missing.gif
  run --csv --json files/picture.gif
  run -b --long files/picture.gif
  run --csv --summary files/picture.gif
} > "$work/actual"

case "$mode" in
  --write) cp "$work/actual" "$transcript" ;;
  --check) diff -u "$transcript" "$work/actual" ;;
  *) echo "usage: $0 CLI --write|--check FILE" >&2; exit 2 ;;
esac
