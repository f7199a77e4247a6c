#!/usr/bin/env bash
# A JSON stream begins with one provenance object: the program and its
# version, the shared MIME database's version, libmagic's only where the run
# asks it, the content model's only where it is asked (--deep, or data on
# standard input), the arguments exactly, the start in UTC and the host; no other
# form has it, and a consumer that skips it by its key has the records alone.
#   provenance.sh CLI
set -euo pipefail
cli=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
printf 'GIF89a\002\000\003\000' >'a picture.gif'

status=0
"$cli" --json --no-dump 'a picture.gif' >plain.jsonl
"$cli" --json --no-dump --magic 'a picture.gif' >magic.jsonl 2>/dev/null || true
"$cli" --json --no-dump --deep 'a picture.gif' >deep.jsonl
"$cli" --json --no-dump - <'a picture.gif' >stdin.jsonl
version=$("$cli" --version)
python3 - "$cli" "${version#tarvolin-cli }" "$(file --version 2>/dev/null | head -1)" <<'PYTHON' || status=1
import datetime, json, os, re, socket, sys
cli, version, file_version = sys.argv[1:]
problems = []
runs = (  # its output, its options, whether it asks libmagic, whether the model
    ("plain.jsonl", [], False, False),
    ("magic.jsonl", ["--magic"], True, False),
    ("deep.jsonl", ["--deep"], False, True),
    ("stdin.jsonl", [], False, True),
)
for name, options, magic, model in runs:
    path = "-" if name == "stdin.jsonl" else "a picture.gif"
    lines = [json.loads(line) for line in open(name, encoding="utf-8")]
    first, records = lines[0], lines[1:]
    if list(first) != ["provenance"] or any("provenance" in r for r in records):
        problems.append(f"{name}: the provenance is not the first object alone")
        continue
    if [r["path"] for r in records] != [path]:
        problems.append(f"{name}: records {records}")
    p = first["provenance"]
    arguments = [cli, "--json", "--no-dump"] + options + [path]
    expected = {"program": "tarvolin-cli", "version": version, "arguments": arguments,
                "host": socket.gethostname()}
    for key, value in expected.items():
        if p.get(key) != value:
            problems.append(f"{name}: {key} {p.get(key)!r}, not {value!r}")
    for directory in os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":"):
        if os.path.exists(os.path.join(directory, "mime", "version")):
            database = open(os.path.join(directory, "mime", "version")).readline().strip()
            if p.get("shared_mime_database") != database:
                problems.append(f"{name}: shared_mime_database {p.get('shared_mime_database')!r}")
            break
    started = datetime.datetime.strptime(p["started"], "%Y-%m-%dT%H:%M:%SZ")
    if abs((datetime.datetime.utcnow() - started).total_seconds()) > 600:
        problems.append(f"{name}: started {p['started']}")
    if magic and file_version and p.get("libmagic") != file_version.removeprefix("file-"):
        problems.append(f"{name}: libmagic {p.get('libmagic')!r}, not {file_version}")
    if not magic and "libmagic" in p:
        problems.append(f"{name}: libmagic without --magic")
    if model != ("content_model" in p):
        problems.append(f"{name}: content_model {p.get('content_model')!r}")
    if model and not re.fullmatch(r"\S+ \(epoch \d+\)", p["content_model"]):
        problems.append(f"{name}: content_model {p['content_model']!r}, not NAME (epoch N)")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PYTHON

for form in "" --csv --long --droid; do
  # shellcheck disable=SC2086 # no option, or one
  ! "$cli" $form 'a picture.gif' | grep -q provenance || { echo "'$form' has a provenance"; status=1; }
done
exit $status
