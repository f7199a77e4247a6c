#!/usr/bin/env bash
# The container layer through the command line, over the files of
# tests/containers (made by tests/containers/make_fixtures.sh): the type each
# is given, which names misfit it, what -z finds inside compressed files,
# and the records --members adds after an archive, hostile ones included.
#   containers.sh CLI FIXTURES
set -euo pipefail

cli=$(realpath "$1")
fixtures=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0

# The JSON record's "type.mime", "mismatch" and "basis", as one line.
verdict() {
  "$cli" --json --no-dump "$@" | python3 -c '
import json, sys
for line in sys.stdin:
    r = json.loads(line)
    t = r.get("type") or {}
    print(t.get("mime"), str(r["mismatch"]).lower(), r.get("basis"))'
}

expect() {
  local what=$1 wanted=$2 got=$3
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $what: wanted \"$wanted\", got \"$got\""
    status=1
  fi
}

# fixture, the name it is given, and the record's type, mismatch and basis.
while read -r fixture name wanted; do
  cp "$fixtures/$fixture" "$name"
  expect "$fixture named $name" "$wanted" "$(verdict "$name")"
done <<'CASES'
note.docx note.docx application/vnd.openxmlformats-officedocument.wordprocessingml.document false None
note.docx report.xlsx application/vnd.openxmlformats-officedocument.wordprocessingml.document true container
note.odt letter.docx application/vnd.oasis.opendocument.text true container
note.docm macros.docx application/vnd.ms-word.document.macroEnabled.12 false None
library.jar library.zip application/x-java-archive false None
plain.zip plain.jar application/zip false None
site.war site.zip application/x-java-web-archive false None
example-1.0-py3-none-any.whl wheel.docx application/x-wheel+zip true container
note.doc note.xls application/msword true container
sheet.xls sheet.xls application/vnd.ms-excel false None
setup.msi setup.msi application/x-msi false None
ustar.tar files.tar application/x-tar false None
files.tar.gz files.tar.gz application/x-compressed-tar false None
CASES

# -z: the type of what a compressed file holds, and its inner record.
inner() {
  "$cli" --json --no-dump -z "$@" | python3 -c '
import json, sys
for line in sys.stdin:
    t = json.loads(line)["type"]
    i = t["inner"]
    print(t["mime"], i["compression"], (i["type"] or {}).get("mime"), i["problem"] is not None)'
}
while read -r fixture wanted; do
  expect "-z $fixture" "$wanted" "$(inner "$fixtures/$fixture")"
done <<'CASES'
files.tar.gz application/x-compressed-tar gzip application/x-tar False
files.tar.bz2 application/x-bzip-compressed-tar bzip2 application/x-tar False
files.tar.xz application/x-xz-compressed-tar xz application/x-tar False
files.tar.zst application/x-zstd-compressed-tar zstd application/x-tar False
files.tar.lz application/x-lzip-compressed-tar lzip application/x-tar False
files.tar.lz4 application/x-lz4-compressed-tar lz4 application/x-tar False
note.txt.gz application/gzip gzip None False
zeros.gz application/gzip gzip None False
CASES
head -c 60 "$fixtures/files.tar.gz" > cut.tar.gz
expect "-z on a gzip cut short" "application/gzip gzip None True" "$(inner cut.tar.gz)"

# --members: the records after each archive, in order, nested ones included.
cp "$fixtures/nested.zip" .
expect "--members of a ZIP holding a tar.gz and a docx" \
  "nested.zip nested.zip#files.tar.gz nested.zip#files.tar.gz#note.txt nested.zip#note.docx" \
  "$("$cli" --members nested.zip | cut -d: -f1 | sed -n 1,4p | xargs)"
expect "the docx inside a ZIP gets its type" \
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document false None" \
  "$(verdict --members "$fixtures/nested.zip" | sed -n 4p)"
expect "a text file inside a tar.gz inside a ZIP gets its type" "text/plain false None" \
  "$(verdict --members "$fixtures/nested.zip" | sed -n 3p)"
for archive in files.7z files.cab files.tar.xz ustar.tar plain.zip; do
  expect "--members of $archive" "2" "$("$cli" --members "$fixtures/$archive" | wc -l)"
done
# ZIPs nested four deep are opened three deep: 16 + 256 + 4,096 members.
expect "--members of ZIPs nested four deep" "4369" \
  "$("$cli" --members "$fixtures/nested-bomb.zip" | wc -l)"
expect "--members stops at a damaged gzip and says so" "True" \
  "$("$cli" --json --no-dump --members cut.tar.gz | python3 -c '
import json, sys
print(json.loads(sys.stdin.readline())["members"]["problem"] is not None)')"
# The line and CSV forms have no field for it: it is told on standard error,
# after the members, and a damaged file is no failure of the run.
for form in "" --csv; do
  expect "--members $form tells a listing stopped early" \
    "tarvolin-cli: cut.tar.gz: members not all listed: truncated gzip input 0" \
    "$("$cli" $form --members cut.tar.gz 2>&1 >/dev/null) $?"
done
expect "--members --json says it in the record alone" "" \
  "$("$cli" --json --members cut.tar.gz 2>&1 >/dev/null)"

exit $status
