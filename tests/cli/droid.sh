#!/usr/bin/env bash
# --droid writes the archivists' profile layout: IDs from 1 in output order,
# each member's PARENT_ID its archive's ID, nested archives included; the
# size, time, digest and type of each file as stat, md5sum and the JSON
# record give them; the same rows at one worker and at four.
#   droid.sh CLI
set -euo pipefail
cli=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

mkdir -p tree/inner
printf 'GIF89a\002\000\003\000' >tree/inner/picture.gif
printf 'plain words\n' >'tree/notes, "quoted".txt'
printf 'PK\003\004rest' >tree/holiday.jpg
printf 'x' >'tree/=SUM(1).txt'
(cd tree/inner && tar -cf ../nested.tar picture.gif && cd .. && tar -cf outer.tar nested.tar 'notes, "quoted".txt')
touch -d '2001-02-03 04:05:06 UTC' tree/inner/picture.gif

status=0
"$cli" --droid -r --members --hash md5 -j1 tree nowhere >one.csv 2>/dev/null || true
"$cli" --droid -r --members --hash md5 -j4 tree nowhere >four.csv 2>/dev/null || true
cmp -s one.csv four.csv || { echo "--droid differs between -j1 and -j4"; status=1; }
"$cli" --json --no-dump -r --members tree >records.jsonl 2>/dev/null || true

python3 - one.csv records.jsonl <<'PYTHON' || status=1
import csv, hashlib, json, os, sys, datetime

rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
types = {}
for line in open(sys.argv[2], encoding="utf-8"):
    record = json.loads(line)
    if "provenance" in record:
        continue
    types[record["path"]] = record["type"]["mime"] if record["type"] else ""
problems = []
header = ("ID PARENT_ID URI FILE_PATH NAME METHOD STATUS SIZE TYPE EXT LAST_MODIFIED "
          "EXTENSION_MISMATCH HASH FORMAT_COUNT PUID MIME_TYPE FORMAT_NAME FORMAT_VERSION").split()
if list(rows[0].keys()) != header:
    problems.append(f"header {list(rows[0].keys())}")
if [row["ID"] for row in rows] != [str(n) for n in range(1, len(rows) + 1)]:
    problems.append("IDs are not 1 to N in order")
by_path = {}
for row in rows:
    member = "#" in row["FILE_PATH"]
    # Every row names its file by one absolute path, a member's by its archive's.
    if not row["FILE_PATH"].startswith("/"):
        problems.append(f"{row['FILE_PATH']}: not an absolute path")
    path = os.path.relpath(row["FILE_PATH"])
    by_path[path] = row
    if row["PUID"]:
        problems.append(f"{path}: a PUID")
    if member:
        archive = path.rsplit("#", 1)[0]
        if row["PARENT_ID"] != by_path.get(archive, {}).get("ID"):
            problems.append(f"{path}: PARENT_ID {row['PARENT_ID']!r}, not its archive's")
        continue
    if row["PARENT_ID"]:
        problems.append(f"{path}: a file with a parent")
    if path == "nowhere":
        if row["STATUS"] != "Not found" or row["FORMAT_COUNT"] != "0":
            problems.append(f"nowhere: {row}")
        continue
    info = os.stat(path)
    modified = datetime.datetime.fromtimestamp(int(info.st_mtime), datetime.timezone.utc)
    name = os.path.basename(path)
    expected = {"STATUS": "Done", "SIZE": str(info.st_size),
                "NAME": "'" + name if name.startswith("=") else name,
                "LAST_MODIFIED": modified.strftime("%Y-%m-%dT%H:%M:%SZ"),
                "HASH": hashlib.md5(open(path, "rb").read()).hexdigest(),
                "MIME_TYPE": types[path], "FORMAT_COUNT": "1",
                "EXT": os.path.splitext(path)[1][1:].lower()}
    for column, value in expected.items():
        if row[column] != value:
            problems.append(f"{path}: {column} {row[column]!r}, not {value!r}")
checks = {"tree/outer.tar": ("TYPE", "Container"), "tree/holiday.jpg": ("EXTENSION_MISMATCH", "true"),
          "tree/outer.tar#nested.tar#picture.gif": ("FORMAT_VERSION", "89a"),
          "tree/inner/picture.gif": ("LAST_MODIFIED", "2001-02-03T04:05:06Z")}
# A spreadsheet runs a cell that starts like a formula: the name's has an apostrophe.
if by_path.get("tree/=SUM(1).txt", {}).get("NAME") != "'=SUM(1).txt":
    problems.append(f"the formula-like name is {by_path.get('tree/=SUM(1).txt', {}).get('NAME')!r}")
for path, (column, value) in checks.items():
    if by_path.get(path, {}).get(column) != value:
        problems.append(f"{path}: {column} {by_path.get(path, {}).get(column)!r}, not {value!r}")
if not by_path.get("tree/outer.tar#nested.tar#picture.gif", {}).get("URI", "").startswith(
        "tar:tar:file:/"):
    problems.append("the nested member's URI does not name both archives")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PYTHON

code=0
"$cli" --droid --csv tree >/dev/null 2>&1 || code=$?
[ $code -eq 2 ] || { echo "--droid --csv: exit $code, not 2"; status=1; }
exit $status
