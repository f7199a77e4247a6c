#!/usr/bin/env bash
# Writes the seed corpus of analyze_fuzzer: small files of the kinds the
# chain knows, each behind the fuzzer's flags byte and the file's name (see
# analyze_fuzzer.cpp), and names whose endings are hard to find.
#   fuzz/make_corpus.sh [DIRECTORY]    (default: fuzz/corpus beside this script)
set -euo pipefail

out=${1:-$(dirname "$0")/corpus}
mkdir -p "$out"
rm -f "$out"/*

zeros() { head -c "$1" /dev/zero; }
# seed FILE FLAGS NAME: the flags byte, the name's length and the name (a
# printf format, so "\xE9" is one byte), then the content from standard input.
seed() {
  local LC_ALL=C name
  name=$(printf "$3"; printf x)
  name=${name%x}
  { printf "\\x$(printf %02x "$2")\\x$(printf %02x "${#name}")%s" "$name"; cat; } > "$out/$1"
}
# An MZ header whose new-header offset (at 60) is 64, then the new header.
mz_with() { printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00'; zeros 50; printf '\x40\x00\x00\x00'; printf "$1"; zeros 64; }

printf 'GIF87a\x0A\x00\x0A\x00\x80\x00\x00' | seed gif87a 0 'x.gif'
printf 'GIF89a\x20\x00\x10\x00\xF7\x00\x00' | seed gif89a-named-jpg 0 'x.jpg'
printf 'GIF89a\x01' | seed gif-cut-short 0 'x.gif'
printf 'GIF89a\x20\x00\x10\x00\xF7' | seed gif-failing-late 2 'x.gif'
{ printf 'BM\x36\x30\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
  printf '\x40\x00\x00\x00\x40\x00\x00\x00\x01\x00\x18\x00'; zeros 24; } | seed bmp 0 'x.bmp'
{ printf 'MZ\x90\x00\x03\x00\x00\x00\x04\x00'; zeros 18; printf '\x01\x00\xFB\x30'; zeros 40; } |
  seed mz-tlink 0 'x.exe'
{ printf 'MZ'; zeros 48; printf 'PKWARE'; zeros 20; } | seed mz-pkware-sfx 0 'x.exe'
{ printf 'MZ'; zeros 26; printf 'LZ09'; zeros 30; } | seed mz-lzexe 0 'x.com'
printf 'MZ\x90\x00' | seed mz-tiny 0 'x.txt'
printf 'MZ\x90\x00' | seed mz-failing-window 2 'x.exe'
mz_with 'PE\x00\x00\x4C\x01\x03\x00' | seed pe-i386 0 'x.exe'
mz_with 'PE\x00\x00\x64\x86\x06\x00' | seed pe-amd64-dll 0 'x.dll'
mz_with 'PE\x00\x00\x4C\x01' | seed pe-failing-window 3 'x.exe'
mz_with 'NE\x05\x0A' | seed ne 0 'x.exe'
mz_with 'LE\x00\x00\x00\x00\x00\x00\x02\x00' | seed le 0 'x.exe'
{ printf 'MZ'; zeros 58; printf '\xF0\xFF'; } | seed mz-far-new-header 0 'x.exe'
# New headers beyond the 4 KiB the open reads, so that a run reads its
# windows from the file: at 8 KiB, and at the farthest offset the field holds
# (the fuzzer's -max_len must reach past it).
mz_at() { printf 'MZ\x90\x00'; zeros 56; printf "$1\x00\x00"; zeros $(($2 - 64)); printf "$3"; zeros 160; }
mz_at '\x00\x20' 8192 'PE\x00\x00\x64\x86\x06\x00' | seed pe-beyond-head 0 'x.exe'
mz_at '\xF0\xFF' 65520 'NE\x05\x0A' | seed ne-at-farthest-offset 0 'x.exe'
printf 'PK\x03\x04\x0A\x00\x00\x00\x00\x00' | seed zip-v1 0 'x.zip'
printf 'PK\x03\x04\x14\x00\x08\x00\x08\x00' | seed zip-v2-named-jpg 0 'x.jpg'
printf 'PK\x03\x04\x14\x00' | seed zip-dir-dot 0 'dir.d/x'
printf '\x0A\x05\x01\x08\x00\x00\x00\x00\x3F\x01\xC7\x00' | seed pcx 0 'x.pcx'
printf '\x0A\x05\x01\x08\x10\x00\x10\x00\x00\x00\x00\x00' | seed pcx-negative-size 0 'x.pcx'
{ printf '\x00\x78'; printf '%-28s' 'MY PROGRAM'; printf '  \x80\x00\x80\x00'; printf '%-64s' 'C:\DOS\EDIT.COM' | tr ' ' '\0'; zeros 445; } |
  seed pif-win31 0 'x.pif'
printf 'RIFF\x24\x08\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x44\xAC\x00\x00' | seed riff-wave 0 'x.wav'
printf 'RIFF\x00\x00\x00\x00AVI LIST' | seed riff-avi 0 ''
printf '\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x02' | seed jpeg-jfif 0 'x.jpg'
printf '\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' | seed ole2 0 'x.doc'
printf '%%PDF-1.4\n%%\xE2\xE3\xCF\xD3\n' | seed pdf 0 'x..'
printf '{\\rtf1\\ansi\\deff0 hello}' | seed rtf 0 'x.doc'
printf '<html><head><title>x</title>' | seed html 0 'x.txt'
printf '<!DOCTYPE html>' | seed markup-guess 0 'x.txt'
printf 'first line\r\nsecond line\r\n' | seed text-crlf 0 'x.txt'
printf 'first line\nsecond line\n' | seed text-unix 0 'readme'
printf 'first line\rsecond line\r' | seed text-mac 0 'file_id.diz'
printf 'caf\xE9 cr\xE8me br\xFBl\xE9e' | seed text-high-bytes 0 'x.\xE9t\xE9'
printf '\xE9\x00\x01' | seed com-jump 0 'x.com'
printf '\xCB\x0A' | seed wordperfect-guess 0 'x.doc'
printf '\x99\x88\x77\x66\x55\x44\x33\x22\x11' | seed unknown 0 ''
: | seed empty 0 'x.txt'
: | seed empty-command-line 32 'x.txt'
printf 'GIF89a' | seed missing-file 16 'x.gif'
printf 'GIF89a' | seed upper-ending 0 'X.GIF'
printf 'PK\x03\x04' | seed failing-sample 1 'x.zip'

# Names whose endings are hard to find: a leading or trailing dot, several
# dots, one too long for the table, a control character, the bare name the
# table describes in capitals, and endings of every length.
name_seed() { printf 'first line\r\n' | seed "$1" 0 "$2"; }
name_seed name-dot-profile '.profile'
name_seed name-trailing-dot 'name.'
name_seed name-tar-gz 'archive.tar.gz'
name_seed name-too-long 'x.toolong'
name_seed name-diz-capitals 'FILE_ID.DIZ'
name_seed name-blank 'a b.c'
name_seed name-delete 'x.\x7F'
name_seed name-bare-dot 'x.'
name_seed name-one-letter 'x.a'
name_seed name-two-letters 'x.ab'
name_seed name-three-letters 'x.abc'
name_seed name-four-letters 'x.abcd'
