#!/usr/bin/env bash
# "tarvolin-cli -b --mime-type" against "file -b --mime-type" on 200 files of
# common kinds made here. Wherever the header verdict has a MIME type, the two
# must agree; for the rest (the guesses and "Unknown"), each way in which they
# differ must be a row of the table of differences in docs/cli.md. With --magic,
# libmagic's type stands in for the guesses, and every file agrees but where
# the type is the database's name for libmagic's: each such way is a row of
# the table too.
#   mime_types.sh CLI TABLE    (TABLE: docs/cli.md)
set -euo pipefail

cli=$(realpath "$1")
table=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

zeros() { head -c "$1" /dev/zero; }
# A number as little-endian bytes: le VALUE WIDTH.
le() {
  local value=$1 width=$2 i
  for ((i = 0; i < width; i++)); do
    printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"
  done
}

for i in $(seq 1 25); do
  w=$((i * 3)) h=$((i + 4))
  convert -size ${w}x${h} "xc:rgb($((i * 9)),80,$((255 - i * 9)))" png$i.png
  convert -size ${w}x${h} gradient:blue-yellow gif$i.gif
  convert -size ${w}x${h} -seed $i plasma: -quality $((50 + i)) jpeg$i.jpg
  convert -size ${h}x${w} "xc:rgb(10,$((i * 9)),20)" bmp$i.bmp

  # A PDF of one empty page.
  printf '%%PDF-1.%d\n%%\xE2\xE3\xCF\xD3\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n' $((i % 8)) > pdf$i.pdf
  printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n' >> pdf$i.pdf
  printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] >> endobj\n' $((i * 20)) 800 >> pdf$i.pdf
  printf 'trailer << /Root 1 0 R >>\n%%%%EOF\n' >> pdf$i.pdf

  # A ZIP archive of one stored file.
  name="file$i.txt" data=$(printf 'line %d\n' $(seq 1 $i))
  {
    printf 'PK\x03\x04\x0A\x00\x00\x00\x00\x00'; le 0 4; le 0 4
    le ${#data} 4; le ${#data} 4; le ${#name} 2; le 0 2; printf '%s%s' "$name" "$data"
    printf 'PK\x01\x02\x14\x00\x0A\x00\x00\x00\x00\x00'; le 0 4; le 0 4
    le ${#data} 4; le ${#data} 4; le ${#name} 2; le 0 2; le 0 2; le 0 2; le 0 2; le 0 4; le 0 4
    printf '%s' "$name"
    printf 'PK\x05\x06'; le 0 4; le 1 2; le 1 2; le $((46 + ${#name})) 4; le $((30 + ${#name} + ${#data})) 4; le 0 2
  } > zip$i.zip

  # A Windows program: a DOS stub, then the PE header, for i386 or x86-64.
  machine=$((i % 2 == 0 ? 0x8664 : 0x14c)) optional=$((i % 2 == 0 ? 0x20b : 0x10b))
  {
    printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF\x00\x00\xB8'; zeros 43; le 128 4
    zeros 64
    printf 'PE\x00\x00'; le $machine 2; le 1 2; le $((1600000000 + i)) 4; le 0 8
    le 240 2; le $((i % 3 == 0 ? 0x2022 : 0x22)) 2; le $optional 2; zeros 238
  } > pe$i.exe

  # Text of five sorts: Unix lines, DOS lines, UTF-8 with accents, a shell
  # script, and one line with no line end.
  for ((l = 0; l < i; l++)); do echo "line $l of a note about $i things"; done > text$i.txt
  case $((i % 5)) in
    0) sed -i 's/$/\r/' text$i.txt ;;
    1) sed -i '1s/^/Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9e, na\xc3\xafve \xe2\x80\x94 /' text$i.txt ;;
    2) sed -i '1i #!/bin/sh' text$i.txt ;;
    3) printf 'a note of %d words without a line end' $i > text$i.txt ;;
  esac
done

files=(*)
[ ${#files[@]} -eq 200 ] || { echo "made ${#files[@]} files, not 200"; exit 1; }
mapfile -t ours < <("$cli" -b --mime-type "${files[@]}")
mapfile -t theirs < <(file -b --mime-type "${files[@]}")
mapfile -t typed < <("$cli" --json --no-dump "${files[@]}" | sed -E '/^\{"provenance": /d' | sed -E 's/.*"weak": (true|false), "mime": (null|"[^"]*").*/\2/')

failures=0 agree=0 differ=0
declare -A differences=()
for k in "${!files[@]}"; do
  if [ "${typed[k]}" != null ]; then
    if [ "${ours[k]}" = "${theirs[k]}" ]; then
      agree=$((agree + 1))
    else
      echo "${files[k]}: header type ${ours[k]}, file(1) ${theirs[k]}"
      failures=$((failures + 1))
    fi
  elif [ "${ours[k]}" != "${theirs[k]}" ]; then
    differ=$((differ + 1))
    differences["| \`${ours[k]}\` | \`${theirs[k]}\` |"]=${files[k]}
  fi
done
for row in "${!differences[@]}"; do
  if ! grep -qF -- "$row" "$table"; then
    echo "not in the table of docs/cli.md: $row (${differences[$row]})"
    failures=$((failures + 1))
  fi
done
mapfile -t magic < <("$cli" --magic -b --mime-type "${files[@]}")
magic_agree=0
for k in "${!files[@]}"; do
  if [ "${magic[k]}" = "${theirs[k]}" ]; then
    magic_agree=$((magic_agree + 1))
  elif ! grep -qF -- "| \`${magic[k]}\` | \`${theirs[k]}\` |" "$table"; then
    echo "${files[k]}: with --magic ${magic[k]}, file(1) ${theirs[k]}"
    failures=$((failures + 1))
  fi
done
echo "${#files[@]} files: $agree header types agree with file(1), $differ guesses differ in" \
  "${#differences[@]} ways; with --magic $magic_agree agree"
[ "$failures" -eq 0 ]
