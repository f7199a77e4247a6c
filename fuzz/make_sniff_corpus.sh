#!/usr/bin/env bash
# Writes the seed corpus of sniff_fuzzer: the starts of files that the shared
# MIME database's rules type by fixed offsets, by a search of a window, by a
# long window and by nested rules, and text for the fallback.
#   fuzz/make_sniff_corpus.sh [DIRECTORY]    (default: fuzz/sniff_corpus beside this script)
set -euo pipefail

out=${1:-$(dirname "$0")/sniff_corpus}
mkdir -p "$out"
rm -f "$out"/*

zeros() { head -c "$1" /dev/zero; }
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR' > "$out/png"
printf '\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03' > "$out/gzip"
{ printf 'PK\x03\x04\x14\x00\x00\x00\x00\x00'; zeros 20; printf 'mimetypeapplication/vnd.oasis.opendocument.text'; } > "$out/odt"
{ printf '\x7fELF\x02\x01\x01\x00'; zeros 8; printf '\x03\x00\x3e\x00'; } > "$out/elf"
{ zeros 600; printf '%%PDF-1.7\n'; } > "$out/pdf-late"
printf '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg">' > "$out/svg"
printf '\n\n  <!DOCTYPE html>\n<html><head>' > "$out/html"
printf '#!/bin/sh\necho hello\n' > "$out/shell"
printf 'import QtQuick 2.0\nItem {\n}\n' > "$out/qml"
{ printf 'FORM\x00\x00\x00\x20AIFFCOMM'; zeros 18; } > "$out/aiff"
printf 'plain words\fand a form feed\n' > "$out/text"
printf 'RIFF\x24\x00\x00\x00WEBPVP8 ' > "$out/webp"
