#!/usr/bin/env bash
# How often tarvolin-cli --magic agrees with file(1) on random files of /usr:
# the share whose "magic" MIME type equals `file -b --mime-type`, and whose
# description equals `file -b` (and equals it but for the details file(1)
# reads from the rest of an ELF program or a gzip file, which the first
# 64 KiB do not hold). A developer runs it by hand; it is not a test.
#   bench/magic_agreement.sh [-n FILES] [-b BUILD_DIR] [-s SEED]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=3000
build=$root/build/ci
seed=tarvolin
while getopts n:b:s: option; do
  case $option in
    n) files=$OPTARG ;;
    b) build=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) sed -n '7p' "$0" >&2; exit 2 ;;
  esac
done
cli=$build/cli/tarvolin-cli

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
# A fixed seed picks the same files each run on the same system. Names with a
# line feed are left out, as file -f reads one name a line.
find /usr -xdev -type f -readable -print0 | tr '\n\0' '\1\n' | grep -v $'\1' | sort |
  shuf -n "$files" --random-source=<(yes "$seed") > "$work/list"
file -b --mime-type -f "$work/list" > "$work/file.mime"
file -b -f "$work/list" > "$work/file.description"
"$cli" --magic --json -j1 -f "$work/list" > "$work/tarvolin.json" 2> /dev/null || true

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
records = [json.loads(line) for line in open(f"{work}/tarvolin.json", encoding="utf-8")]
mimes = open(f"{work}/file.mime", encoding="utf-8", errors="replace").read().splitlines()
descriptions = open(f"{work}/file.description", encoding="utf-8", errors="replace").read().splitlines()
assert len(records) == len(mimes) == len(descriptions), "one answer per file from each"
same_mime = same_description = same_but_details = 0
for record, mime, description in zip(records, mimes, descriptions):
    magic = record["magic"] or {}
    ours = magic.get("description") or ""
    same_mime += magic.get("mime") == mime
    same_description += ours == description
    same_but_details += ours == description or (
        ours.startswith(("ELF ", "gzip ")) and description.startswith(ours))
n = len(records)
print(f"{n} files of /usr")
print(f"  magic.mime == file -b --mime-type   {same_mime:5d}  {100 * same_mime / n:6.2f}%")
print(f"  magic.description == file -b        {same_description:5d}  {100 * same_description / n:6.2f}%")
print(f"  the same but for ELF and gzip tails {same_but_details:5d}  {100 * same_but_details / n:6.2f}%")
PY
