#!/usr/bin/env bash
# The conventions of file(1) that tarvolin-cli keeps, compared with file(1)'s
# own output wherever we claim its format.
#   file_conventions.sh CLI
set -euo pipefail

cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# expect WHAT EXPECTED ACTUAL
expect() { [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"; }

printf 'GIF89a\002\000\003\000' >picture.gif

# --- a system without the shared MIME database --------------------------------
# The run says so once, however many files, and goes on as before.
mkdir empty
status=0
XDG_DATA_DIRS=$work/empty XDG_DATA_HOME=$work/empty "$cli" picture.gif picture.gif \
  >out 2>err || status=$?
expect "no database: exit status" 0 "$status"
expect "no database: said once" 1 "$(grep -c 'no shared MIME database' err)"
expect "no database: records" 2 "$(wc -l <out)"
"$cli" picture.gif >out 2>err
expect "with the database: nothing said" "" "$(cat err)"

# --- the charset: --mime-encoding against file(1) -------------------------------
# Files whose start is text of each set file(1) names, and the edges of the
# 64 KiB it judges by: a mark past the analysis's own 4 KiB head, one past
# the 64 KiB, a character cut by that end.
as() { head -c "$1" /dev/zero | tr '\0' a; }
printf 'plain words\n' >ascii.txt
printf '\033[1mbold\033[0m and a bell\a\n' >controls.txt
printf 'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n' >utf8.txt
printf '\xef\xbb\xbfmarked\n' >utf8-bom.txt
printf '\xff\xfeh\x00i\x00\n\x00' >utf16le.txt
printf '\xfe\xff\x00h\x00i\x00\n' >utf16be.txt
printf '\xff\xfe\x00\x00h\x00\x00\x00' >utf32le.txt
printf '+/v8 seven bits\n' >utf7.txt
printf 'caf\xe9\n' >latin1.txt
printf 'quote \x93here\x94\n' >cp1252.txt
printf '\xc8\x85\x93\x93\x96\x25' >ebcdic-like.txt
printf '\xed\xa0\x80 surrogate, \xc0\xaf overlong\n' >bad-utf8.txt
printf 'a\000b\n' >nul.txt
: >empty.txt
{ as 5000; printf '\xe9\n'; } >past-head.txt
{ as 70000; printf '\xe9\n'; } >past-64k.txt
{ as 65535; printf '\xc3\xa9\n'; } >cut-at-64k.txt
for file in picture.gif ascii.txt controls.txt utf8.txt utf8-bom.txt utf16le.txt utf16be.txt \
            utf32le.txt utf7.txt latin1.txt cp1252.txt ebcdic-like.txt bad-utf8.txt nul.txt \
            empty.txt past-head.txt past-64k.txt cut-at-64k.txt; do
  expect "--mime-encoding $file" "$(file -b --mime-encoding "$file")" \
    "$("$cli" -b --mime-encoding "$file")"
done
# The same from standard input, and -i's form where the two agree on the type.
expect "--mime-encoding of standard input" "$(file -b --mime-encoding - <latin1.txt)" \
  "$("$cli" -b --mime-encoding - <latin1.txt)"
for file in picture.gif ascii.txt latin1.txt utf8.txt; do
  expect "-i $file" "$(file -i "$file")" "$("$cli" -i "$file")"
  expect "--mime $file" "$(file --mime "$file")" "$("$cli" --mime "$file")"
done
# In the other forms the charset is a field of the record, in the runs that ask it.
expect "--json --mime-encoding" '"charset": "iso-8859-1"' \
  "$("$cli" --json --no-dump --mime-encoding latin1.txt | grep -o '"charset": "[^"]*"')"
expect "--csv --mime-encoding" "charset utf-8" \
  "$("$cli" --csv --mime-encoding utf8.txt | awk -F, 'NR == 1 {print $NF} NR == 2 {print $NF}' | tr -d '\r' | paste -sd ' ')"
expect "--json without it" "" "$("$cli" --json --no-dump latin1.txt | grep -o '"charset"' || true)"
# A path that names nothing keeps its line-form text and its status.
status=0
"$cli" -i missing.txt >out 2>/dev/null || status=$?
expect "-i of nothing" "missing.txt: File doesn't exist 1" "$(cat out) $status"

# --- the path's end: -F, --print0, -N -------------------------------------------
for options in "-F |" "-F ::" "--print0" "--print0 -F =" "-N"; do
  # shellcheck disable=SC2086
  expect "$options" "$(file $options ascii.txt | head -c 11 | od -c)" \
    "$("$cli" $options ascii.txt | head -c 11 | od -c)"
done
expect "-F with a tab" "ascii.txt"$'\t'" text/plain" "$("$cli" -F $'\t' --mime-type ascii.txt)"
# The NUL of --print0 is on output only: the list keeps its lines.
printf 'ascii.txt\npicture.gif\n' >list
expect "--print0 -f" 2 "$("$cli" --print0 -f list | tr -cd '\0' | wc -c)"

# --- --extension -----------------------------------------------------------------
expect "--extension gif" "picture.gif: gif" "$("$cli" --extension picture.gif)"
printf '\x89PNG\r\n\x1a\n' >image
endings=$("$cli" -b --extension image)
[ "${endings%%/*}" = png ] || fail "--extension of a name-less PNG: $endings"
expect "--extension of nothing known" "???" "$("$cli" -b --extension nul.txt)"

# --- the kinds of file, in the type --------------------------------------------
# Each gets the type file(1) gives it; what the record says otherwise, and
# the exit status, are as before: a directory named without -r names no
# file, a pipe, socket or device is not read.
mkdir folder
mkfifo pipe
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' socket
ln -s nowhere dangling
for path in folder pipe socket /dev/null empty.txt dangling; do
  status=0
  "$cli" -b --mime-type "$path" >out 2>/dev/null || status=$?
  expect "--mime-type $path" "$(file -b --mime-type "$path")" "$(cat out)"
  expect "exit status of $path" "$([ "$path" = empty.txt ] && echo 0 || echo 1)" "$status"
done
expect "-i of a pipe" "$(file -i pipe)" "$("$cli" -i pipe 2>/dev/null)"
expect "a pipe's line" "pipe: error: Not a regular file (named pipe) | Unknown | inode/fifo" \
  "$("$cli" pipe 2>/dev/null)"
expect "a directory's line" "folder: File doesn't exist | Unknown | inode/directory" \
  "$("$cli" folder 2>/dev/null)"
expect "a pipe's JSON" '"type": {"mime": "inode/fifo", "description": "pipe", "basis": "inode", "confidence": "certain"}' \
  "$("$cli" --json --no-dump pipe 2>/dev/null | grep -o '"type": {[^}]*}')"

# --- -k: every type the judge weighed -------------------------------------------
cp picture.gif picture.png
expect "-k of a GIF named .png" 'picture.png: image/gif\012- image/png' \
  "$("$cli" -k --mime-type picture.png)"
expect "-k where the witnesses agree" "picture.gif: image/gif" "$("$cli" -k --mime-type picture.gif)"

# --- usage ------------------------------------------------------------------------
for options in "--json -i" "--csv --mime-type" "--long -F x" "--extension -i" \
               "--json --print0"; do
  status=0
  # shellcheck disable=SC2086
  "$cli" $options ascii.txt >/dev/null 2>&1 || status=$?
  expect "$options is a usage error" 2 "$status"
done

[ "$failures" -eq 0 ] && echo "all held"
exit $((failures != 0))
