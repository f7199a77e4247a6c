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
    if "provenance" in r:
        continue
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
for line in list(sys.stdin)[1:]:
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
sys.stdin.readline()  # what made the stream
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

# A member whose ZIP64 locator points 16 bytes short of 2^64 is a damaged
# ZIP of its own: the archive's record and the members after it stand.
python3 -c '
import struct, sys, zipfile
bad = b"PK\3\4" + bytes(36) + b"PK\6\7" + struct.pack("<IQI", 0, 2**64 - 16, 1)
bad += b"PK\5\6" + struct.pack("<HHHHIIH", 0, 0, 0xFFFF, 0xFFFF, 2**32 - 1, 2**32 - 1, 0)
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("a.txt", "a"); z.writestr("bad.zip", bad); z.writestr("c.txt", "c")' wrap.zip
expect "--members lists past a member whose directory wraps around" \
  "wrap.zip wrap.zip#a.txt wrap.zip#bad.zip wrap.zip#c.txt 0" \
  "$("$cli" --members wrap.zip 2>&1 | grep -v error | cut -d: -f1 | xargs) $?"
# Names as the ZIP stores them: libarchive makes the backslash a slash, and
# has no name for a UTF-8 one outside a UTF-8 locale.
python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("b\u00e9ck\\slash.txt", "x")' names.zip
expect "--members keeps a ZIP member's stored name" 'names.zip#béck\\slash.txt' \
  "$(LC_ALL=C "$cli" --members names.zip | sed -n 2p | cut -d: -f1)"
# A member named as if nested is told apart from one nested: "#" and "%" in
# a member's name are escaped, the archive's own path is kept as it is.
python3 -c '
import io, sys, zipfile
inner = io.BytesIO()
with zipfile.ZipFile(inner, "w") as z:
    z.writestr("evil.exe", "MZ")
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("inner.zip", inner.getvalue()); z.writestr("inner.zip#evil.exe", "MZ")
    z.writestr("100%.txt", "x")' 'a#b.zip'
expect "--members escapes # and % in member names alone" \
  "a#b.zip a#b.zip#inner.zip a#b.zip#inner.zip#evil.exe a#b.zip#inner.zip%23evil.exe a#b.zip#100%25.txt" \
  "$("$cli" --members 'a#b.zip' | cut -d: -f1 | xargs)"
expect "--members --json tells each member's archive, name and depth" \
  "None None None|a#b.zip inner.zip 1|a#b.zip#inner.zip evil.exe 2|a#b.zip inner.zip#evil.exe 1|a#b.zip 100%.txt 1" \
  "$("$cli" --json --no-dump --members 'a#b.zip' | python3 -c '
import json, sys
records = [r for r in map(json.loads, sys.stdin) if "provenance" not in r]
print("|".join("%s %s %s" % (r.get("archive"), r.get("member"), r.get("depth")) for r in records))')"
# A link whose header gives it a block of data, which GNU tar skips and
# libarchive reads as the end: the file after it is listed all the same.
python3 -c '
import sys, tarfile
def header(name, kind, size):
    info = tarfile.TarInfo(name); info.type = kind; info.linkname = "x" if kind == tarfile.SYMTYPE else ""
    block = bytearray(info.tobuf(tarfile.USTAR_FORMAT)); block[124:136] = b"%011o\0" % size
    block[148:156] = b" " * 8; block[148:156] = b"%06o\0 " % sum(block); return bytes(block)
data = header("link", tarfile.SYMTYPE, 512) + bytes(512) + header("after.exe", tarfile.REGTYPE, 2)
open(sys.argv[1], "wb").write(data + b"MZ".ljust(512, b"\0") + bytes(1024))' hidden.tar
expect "--members lists the file behind a link with data" "hidden.tar#after.exe" \
  "$("$cli" --members hidden.tar 2>/dev/null | sed -n 2p | cut -d: -f1)"
# A gzipped tar whose first header is a pax header of 2 MiB, which
# libarchive will not read: the listing says why it is empty.
python3 -c '
import gzip, io, sys, tarfile
out = io.BytesIO()
with tarfile.open(fileobj=out, mode="w", format=tarfile.PAX_FORMAT) as tar:
    info = tarfile.TarInfo("a.txt"); info.pax_headers = {"comment": "c" * (2 << 20)}
    tar.addfile(info)
open(sys.argv[1], "wb").write(gzip.compress(out.getvalue()))' pax.tar.gz
expect "--members tells why a compressed tar's first header failed" "0 True" \
  "$("$cli" --json --no-dump --members pax.tar.gz | python3 -c '
import json, sys
sys.stdin.readline()  # what made the stream
members = json.loads(sys.stdin.readline())["members"]
print(members["count"], bool(members["problem"]))')"

exit $status
