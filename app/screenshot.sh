#!/bin/sh
# Screenshots of the real window in both layouts, each with a file analysed,
# taken under a virtual X server (Xvfb) with ImageMagick's import.
#
#   app/screenshot.sh [OUTPUT_DIRECTORY]      (default: build/screenshots)
#
# BUILD names the build directory holding tarvolin-screenshot-driver
# (default: build/ci, which make test builds). SCALES lists the scale factors
# to take each layout at (QT_SCALE_FACTOR; default: 1 1.25 1.5 1.75 2), each
# picture named after its layout and factor. The pictures are for looking at, not for committing.
set -eu

output=${1:-build/screenshots}
build=${BUILD:-build/ci}
driver=$build/tests/window/tarvolin-screenshot-driver
display=:${SCREENSHOT_DISPLAY:-97}

if [ ! -x "$driver" ]; then
  echo "no $driver: build the window tests first" >&2
  exit 1
fi
mkdir -p "$output"

# A directory of sample files: a real program, a description file and a name
# that is not valid UTF-8.
samples=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$samples"
}
trap cleanup EXIT INT TERM
cp "$driver" "$samples/sample-program"
printf 'Tarvolin sample files\r\n\tnothing to see\r\n' >"$samples/FILE_ID.DIZ"
printf 'GIF89a\040\000\020\000\367\000\000\377\377\377' >"$samples/$(printf 'caf\351.gif')"

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
sleep 1

shoot() {
  layout=$1
  file=$2
  scale=$3
  picture=$output/$layout-$scale.png
  DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$driver" "$layout" "$file" &
  window=$!
  sleep 2
  DISPLAY=$display import -window root "$picture"
  kill "$window"
  wait "$window" 2>/dev/null || true
  echo "$picture"
}

for scale in ${SCALES:-1 1.25 1.5 1.75 2}; do
  shoot compact "$samples/sample-program" "$scale"
  shoot browse "$samples/sample-program" "$scale"
done
