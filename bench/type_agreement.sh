#!/usr/bin/env bash
# How often the record's "type" agrees with file(1) on random files of /usr,
# with and without --magic: the share whose type.mime equals
# `file -b --mime-type`, and the share where it equals it or is a kind of it
# in the shared MIME database (text/x-python is a kind of text/plain, a .docx
# of application/zip); with --magic also how often libmagic's own answers,
# magic.mime and magic.description, equal `file -b --mime-type` and `file -b`. Then the type of every Debian copyright file (none may be
# image/x-ilbm, which their first bytes "Format:" once made them). A
# developer runs it by hand; it is not a test.
#   bench/type_agreement.sh [-n FILES] [-b BUILD_DIR] [-s SEED]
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
    *) sed -n '10p' "$0" >&2; exit 2 ;;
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
"$cli" --json --no-dump -j1 -f "$work/list" > "$work/plain.json" 2> /dev/null || true
"$cli" --magic --json --no-dump -j1 -f "$work/list" > "$work/magic.json" 2> /dev/null || true
ls /usr/share/doc/*/copyright > "$work/copyright"
"$cli" --json --no-dump -f "$work/copyright" > "$work/copyright.json" 2> /dev/null || true
"$cli" --magic --json --no-dump -f "$work/copyright" > "$work/copyright-magic.json" 2> /dev/null || true

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]

# The database's aliases and subclasses, from every data directory.
aliases, parents = {}, {}
dirs = [os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share"))]
dirs += os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")
for d in reversed(dirs):
    for name, table in (("aliases", aliases), ("subclasses", None)):
        try:
            lines = open(os.path.join(d, "mime", name), encoding="utf-8").read().splitlines()
        except OSError:
            continue
        for line in lines:
            words = line.split()
            if len(words) != 2:
                continue
            if table is not None:
                table[words[0]] = words[1]
            else:
                parents.setdefault(words[0], []).append(words[1])
# libmagic's spellings of the database's types (magic/name_claims.cpp).
spelling = {
    "text/x-script.python": "text/x-python", "application/x-bytecode.python":
    "application/x-python-bytecode", "text/x-c++": "text/x-c++src", "font/sfnt": "font/ttf",
    "text/x-shellscript": "application/x-shellscript", "text/x-php": "application/x-php",
    "text/x-ruby": "application/x-ruby", "text/x-perl": "application/x-perl",
    "application/x-pie-executable": "application/x-executable",
    "application/vnd.microsoft.portable-executable": "application/x-ms-dos-executable",
}
def canonical(t):
    t = spelling.get(t, t)
    return aliases.get(t, t)
def kind_of(t, ancestor):
    t, ancestor = canonical(t), canonical(ancestor)
    if ancestor == "application/octet-stream":
        return not t.startswith("inode/")
    seen, todo = set(), [t]
    while todo:
        c = todo.pop()
        if c in seen:
            continue
        seen.add(c)
        if c == ancestor or (ancestor == "text/plain" and c.startswith("text/")):
            return True
        todo += [canonical(p) for p in parents.get(c, [])]
    return False

mimes = open(f"{work}/file.mime", encoding="utf-8", errors="replace").read().splitlines()
descriptions = open(f"{work}/file.description", encoding="utf-8",
                    errors="replace").read().splitlines()
n = len(mimes)
print(f"{n} files of /usr")
for run in ("plain", "magic"):
    records = [json.loads(line) for line in open(f"{work}/{run}.json", encoding="utf-8")]
    assert len(records) == n, "one answer per file from each"
    equal = kind = 0
    for record, theirs in zip(records, mimes):
        ours = (record["type"] or {}).get("mime") or ""
        equal += ours == theirs
        kind += ours == theirs or kind_of(ours, theirs)
    label = "with --magic" if run == "magic" else "without --magic"
    print(f"  {label:16s} type.mime == file -b --mime-type        {equal:5d}  {100 * equal / n:6.2f}%")
    print(f"  {label:16s} type.mime equal to it or a kind of it   {kind:5d}  {100 * kind / n:6.2f}%")
    if run == "magic":
        alone = sum(((r["magic"] or {}).get("mime") or "") == m for r, m in zip(records, mimes))
        print(f"  {label:16s} magic.mime == file -b --mime-type       {alone:5d}  {100 * alone / n:6.2f}%")
        same = sum(((r["magic"] or {}).get("description") or "") == d
                   for r, d in zip(records, descriptions))
        print(f"  {label:16s} magic.description == file -b            {same:5d}  {100 * same / n:6.2f}%")
for run in ("copyright", "copyright-magic"):
    records = [json.loads(line) for line in open(f"{work}/{run}.json", encoding="utf-8")]
    ilbm = sum((r["type"] or {}).get("mime") == "image/x-ilbm" for r in records)
    label = "with --magic" if run.endswith("magic") else "without --magic"
    print(f"Debian copyright files, {label}: {len(records)}, typed image/x-ilbm: {ilbm}")
PY
