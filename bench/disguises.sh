#!/usr/bin/env bash
# How well --mismatch finds disguised files, and how seldom it doubts honest
# ones: files made here by real tools (ImageMagick, zip, gzip, xz, zstd, tar,
# 7z, sqlite3, LibreOffice, jar, dpkg-deb, Python), 30 of them under the
# name of another format, 3 scripts under image or PDF names, and 34 under
# unusual but right names; then the type of the office files, archives and
# JARs under their own names. A developer runs it by hand; it is not a test.
#   bench/disguises.sh [-b BUILD_DIR] [-k DIRECTORY]    (-k keeps the files there)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/ci
keep=
while getopts b:k: option; do
  case $option in
    b) build=$OPTARG ;;
    k) keep=$OPTARG ;;
    *) sed -n '8p' "$0" >&2; exit 2 ;;
  esac
done
cli=$(realpath "$build/cli/tarvolin-cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir made disguised scripts honest

# The files, each by the tool that makes its format.
(
  cd made
  convert -size 40x30 xc:orange picture.png
  convert -size 40x30 plasma: -seed 1 picture.jpg
  convert -size 40x30 gradient:blue-red picture.gif
  printf 'line %d of a note\n' $(seq 1 200) > note.txt
  zip -q archive.zip note.txt
  gzip -c note.txt > note.txt.gz
  xz -c note.txt > note.txt.xz
  zstd -q -c note.txt > note.txt.zst
  tar -cf files.tar note.txt
  tar -czf files.tar.gz note.txt
  7z a -bd -bso0 files.7z note.txt
  sqlite3 data.sqlite 'create table t (a, b); insert into t values (1, 2);'
  printf '<!DOCTYPE html>\n<html><head><title>A page</title></head><body><p>Hello</p></body></html>\n' > page.html
  cp /bin/true program
  # A Windows program: the system's own where it has one, else a DOS stub
  # and a PE header for x86-64 written out.
  if [ -f /usr/lib/perf-core/tests/pe-file.exe ]; then
    cp /usr/lib/perf-core/tests/pe-file.exe program.exe
  else
    { printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF\x00\x00\xB8'; head -c 43 /dev/zero
      printf '\x80\x00\x00\x00'; head -c 64 /dev/zero
      printf 'PE\x00\x00\x64\x86\x01\x00'; head -c 12 /dev/zero
      printf '\xF0\x00\x22\x00\x0B\x02'; head -c 238 /dev/zero; } > program.exe
  fi
  printf '#!/bin/sh\necho "a shell script"\n' > script.sh
  printf '<?php\necho "a PHP script";\n' > script.php
  printf '#!/usr/bin/env ruby\nputs "a Ruby script"\n' > script.rb
  soffice --headless --convert-to pdf --outdir . page.html > /dev/null 2>&1
  soffice --headless --convert-to docx --outdir . note.txt > /dev/null 2>&1
  soffice --headless --convert-to odt --outdir . note.txt > /dev/null 2>&1
  printf 'a,b\n1,2\n' > sheet.csv
  soffice --headless --convert-to xlsx --outdir . sheet.csv > /dev/null 2>&1
  soffice --headless --convert-to emf --outdir . picture.png > /dev/null 2>&1
  mkdir -p jar/META-INF && printf 'Manifest-Version: 1.0\n' > jar/META-INF/MANIFEST.MF
  jar cf library.jar -C jar . 2> /dev/null || (cd jar && zip -q -r ../library.jar .)
  # An EPUB: its mimetype first and stored, then the rest.
  mkdir -p epub/META-INF && printf 'application/epub+zip' > epub/mimetype
  printf '<?xml version="1.0"?>\n<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"/>\n' > epub/META-INF/container.xml
  (cd epub && zip -q -X -0 ../book.epub mimetype && zip -q -r ../book.epub META-INF)
  mkdir -p deb/DEBIAN && printf 'Package: sample\nVersion: 1.0\nArchitecture: all\nMaintainer: A <a@example.org>\nDescription: a sample\n' > deb/DEBIAN/control
  dpkg-deb -Zxz --build deb sample.deb > /dev/null
  printf 'print("hello")\n' > module.py
  python3 -c 'import py_compile; py_compile.compile("module.py", cfile="module.pyc")'
)

# disguised/NAME FROM: the same bytes under another format's name.
disguise() { cp "made/$2" "disguised/$1"; }
for name in program.jpg program.txt program.png program.pdf program.mp3 program.docx; do
  disguise "$name" program
done
disguise picture.pdf picture.png; disguise photo.jpg picture.png; disguise images.zip picture.png
disguise photo.png picture.jpg; disguise anim.gif picture.jpg
disguise photo.jpeg picture.gif
disguise song.mp3 archive.zip; disguise image.png archive.zip; disguise paper.pdf archive.zip
disguise backup.zip note.txt.gz; disguise logo.png note.txt.gz; disguise readme.txt note.txt.gz
disguise icon.png note.txt.xz; disguise snap.jpg note.txt.xz
disguise notes.txt program.exe; disguise holiday.jpg program.exe
disguise invoice.pdf page.html; disguise banner.png page.html
disguise scan.jpg page.pdf; disguise bundle.zip page.pdf
disguise cover.png data.sqlite; disguise list.txt data.sqlite
disguise photo2.jpg files.tar
disguise report.pdf files.7z
cp made/script.sh scripts/cat.png
cp made/script.php scripts/avatar.jpg
cp made/script.rb scripts/statement.pdf

# honest/NAME FROM: right names, if unusual ones.
honest() { cp "made/$2" "honest/$1"; }
honest files.tar.gz files.tar.gz; honest files.tgz files.tar.gz
honest Tool-x86_64.AppImage program; cp /lib/x86_64-linux-gnu/libc.so.6 honest/libc.so.6 2> /dev/null ||
  cp "$(find /lib /usr/lib -name 'libc.so.6' | head -1)" honest/libc.so.6
printf 'all:\n\techo built\n' > honest/Makefile
printf 'Read me first.\n' > honest/README
printf 'export declare function f(x: number): string;\n' > honest/index.d.ts
printf 'export const answer = 42;\n' > honest/module.mjs
printf '{"name": "An app", "start_url": "/", "display": "standalone"}\n' > honest/site.webmanifest
# KeePass 2 (KDBX 4): its two signatures and version, then ciphered bytes.
{ printf '\x03\xD9\xA2\x9A\x67\xFB\x4B\xB5\x00\x00\x04\x00'; head -c 500 /dev/urandom; } > honest/passwords.kdbx
printf '{"cells": [], "metadata": {}, "nbformat": 4, "nbformat_minor": 5}\n' > honest/notebook.ipynb
printf '<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="x" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Walk</name></trk></gpx>\n' > honest/walk.gpx
honest note.docx note.docx; honest sheet.xlsx sheet.xlsx; honest note.odt note.odt
honest book.epub book.epub; honest library.jar library.jar
honest module.py module.py; honest script.sh script.sh
printf '{"a": [1, 2, 3]}\n' > honest/data.json
printf '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>\n' > honest/icon.svg
printf '<?xml version="1.0"?>\n<config><item>1</item></config>\n' > honest/config.xml
honest module.pyc module.pyc; honest sample.deb sample.deb
honest note.txt.gz note.txt.gz; honest note.txt.xz note.txt.xz; honest note.txt.zst note.txt.zst
honest page.pdf page.pdf; honest picture.png picture.png; honest picture.jpg picture.jpg
honest picture.gif picture.gif
cp "$(find /usr/share/fonts -name '*.ttf' | head -1)" honest/font.ttf
honest data.sqlite data.sqlite; honest picture.emf picture.emf

# flagged DIR [--magic]: how many of DIR's files --mismatch prints.
flagged() {
  local dir=$1
  shift
  "$cli" "$@" --mismatch -j1 "$dir"/* 2> /dev/null | wc -l
}
count() { ls "$1" | wc -l; }
for magic in "" --magic; do
  label=${magic:-"without --magic"}
  echo "$label:"
  echo "  disguised files flagged  $(flagged disguised $magic) of $(count disguised)"
  echo "  scripts flagged          $(flagged scripts $magic) of $(count scripts)"
  echo "  honest files flagged     $(flagged honest $magic) of $(count honest)"
  "$cli" $magic --mismatch -j1 honest/* 2> /dev/null | sed 's/^/    false alarm: /' | cut -c1-160
  "$cli" $magic --mismatch -j1 disguised/* scripts/* > "$work/found" 2> /dev/null || true
  for f in disguised/* scripts/*; do
    grep -q "^$f:" "$work/found" || echo "    missed: $f"
  done
done
echo "types of office files, archives and JARs under their own names:"
for f in honest/note.docx honest/sheet.xlsx honest/note.odt honest/book.epub honest/library.jar \
  honest/files.tar.gz honest/picture.emf; do
  printf '  %-22s %s\n' "$f" "$("$cli" -b --mime-type "$f")"
done
if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r disguised scripts honest "$keep"; fi
