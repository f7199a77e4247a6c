#!/usr/bin/env python3
"""How often the record's type is what a file really is, on the labelled set of
bench/labels.tsv: each file once under its own name and once under a number
alone, by group, beside file(1) (which reads only the bytes) and GIO's guess
from the same name and bytes. A type is right when it is one the row accepts
(or an alias of one), or a kind of one where the row says ~TYPE; the line "model's" holds the rows of
kinds the learned model has a label for. Then the
misses, with what was expected and what came. The output is sorted, so that
two runs can be compared with diff. A developer runs it by hand; it is not a
test.
  bench/score_labels.py [-b BUILD_DIR] [-c CLI] [-s SET_DIR] [--no-deep] [--all-misses]
  bench/score_labels.py --make-up     (the set's files and kinds by group, from the manifest)
-c scores another build's command line (an older commit's, say) with this
build's GIO helper; -s scores a set laid out before by bench/make_labels.sh (else one is laid out
in a scratch folder); the learned witness's columns (--magic --deep) come
where the command line has --deep, unless --no-deep."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GROUPS = ["text", "code", "document", "image", "audio-video", "archive", "font", "executable",
          "data"]


def read_database():
    """The shared MIME database's aliases and subclasses, from every data folder."""
    aliases, parents = {}, {}
    folders = [os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share"))]
    folders += os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")
    for folder in reversed(folders):
        for name in ("aliases", "subclasses"):
            try:
                with open(os.path.join(folder, "mime", name), encoding="utf-8") as table:
                    lines = table.read().splitlines()
            except OSError:
                continue
            for line in lines:
                words = line.split()
                if len(words) != 2:
                    continue
                if name == "aliases":
                    aliases[words[0]] = words[1]
                else:
                    parents.setdefault(words[0], []).append(words[1])
    return aliases, parents


ALIASES, PARENTS = read_database()
# libmagic's spellings of the database's types, so that file(1) is not
# counted wrong for a name alone. The record's type is held to the
# database's own names: a record that passes libmagic's spelling on is wrong.
SPELLING = {
    "text/x-script.python": "text/x-python", "application/x-bytecode.python":
    "application/x-python-bytecode", "text/x-c++": "text/x-c++src", "text/x-c": "text/x-csrc",
    "font/sfnt": "font/ttf", "text/x-shellscript": "application/x-shellscript",
    "text/x-php": "application/x-php", "text/x-ruby": "application/x-ruby",
    "text/x-perl": "application/x-perl", "application/x-pie-executable":
    "application/x-executable", "application/x-ms-dos-executable": "application/x-msdownload",
    "application/x-bzip2": "application/x-bzip",
    "image/x-ms-bmp": "image/bmp", "application/x-iso9660-image": "application/x-cd-image",
    "audio/x-hx-aac-adts": "audio/aac",
    "application/x-font-ttf": "font/ttf", "font/x-postscript-type1": "application/x-font-type1",
    "text/x-tcl": "text/tcl", "application/x-java-applet": "application/x-java",
    "image/x-portable-greymap": "image/x-portable-graymap", "application/x-sylk": "text/spreadsheet",
    "application/vnd.ms-opentype": "font/otf", "font/x-postscript-pfb": "application/x-font-type1",
    "text/x-m4": "application/x-m4",
}


def canonical(mime, spelled=False):
    if spelled:
        mime = SPELLING.get(mime, mime)
    return ALIASES.get(mime, mime)


def kind_of(mime, ancestor):
    seen, todo = set(), [mime]
    while todo:
        current = todo.pop()
        if current == ancestor:
            return True
        if current in seen:
            continue
        seen.add(current)
        todo += [canonical(parent) for parent in PARENTS.get(current, [])]
    return False


def right(got, expected, spelled=False):
    """Whether a type is one of the row's accepted types (spelled: in
    libmagic's spelling or the database's)."""
    if not got:
        return False
    got = canonical(got, spelled)
    for accepted in expected.split():
        if accepted.startswith("~"):
            if kind_of(got, canonical(accepted[1:])):
                return True
        elif got == canonical(accepted):
            return True
    return False


def run_lines(command, paths):
    """One line of output per path, the paths given one a line on standard input."""
    result = subprocess.run(command, input="".join(p + "\n" for p in paths), capture_output=True,
                            text=True, check=False)
    lines = result.stdout.splitlines()
    if len(lines) != len(paths):
        sys.exit(f"{command[0]} gave {len(lines)} lines for {len(paths)} files: "
                 f"{result.stderr.strip()}")
    return lines


def record_types(cli, options, paths):
    """The record's type.mime for each path, in order."""
    result = subprocess.run([cli, "--json", "--no-dump", "-j4", *options, "-f", "-"],
                            input="".join(p + "\n" for p in paths), capture_output=True,
                            text=True, check=False)
    types = {}
    for line in result.stdout.splitlines():
        record = json.loads(line)
        if "path" not in record:
            continue  # the run's provenance, before the records
        kind = record.get("type") or {}
        types[record["path"]] = kind.get("mime") if isinstance(kind, dict) else kind
    return [types.get(p) for p in paths]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-b", "--build", default=os.path.join(ROOT, "build", "ci"))
    parser.add_argument("-c", "--cli", help="the command line to score (else BUILD_DIR's)")
    parser.add_argument("-s", "--set", dest="set_dir")
    parser.add_argument("--deep", action=argparse.BooleanOptionalAction, default=None,
                        help="the learned witness's columns (default: where the CLI has --deep)")
    parser.add_argument("--all-misses", action="store_true",
                        help="also list file(1)'s and GIO's misses")
    parser.add_argument("--make-up", action="store_true",
                        help="print the set's files and kinds by group and stop")
    args = parser.parse_args()
    if args.make_up:
        make_up(os.path.join(ROOT, "bench", "labels.tsv"))
        return
    cli = args.cli or os.path.join(args.build, "cli", "tarvolin-cli")
    gio = os.path.join(args.build, "bench", "gio_guess")
    for program in (cli, gio):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build with -DTARVOLIN_BUILD_BENCH=ON")
    if shutil.which("file") is None:
        sys.exit("file(1) is missing: install the package file")

    scratch = None
    set_dir = args.set_dir
    if set_dir is None:
        scratch = tempfile.mkdtemp()
        set_dir = scratch
        subprocess.run([os.path.join(ROOT, "bench", "make_labels.sh"), set_dir], check=True)
    try:
        score(args, cli, gio, set_dir)
    finally:
        if scratch:
            shutil.rmtree(scratch)


def make_up(manifest):
    """Files and kinds by group: a kind is a row's first accepted type."""
    kinds = {}
    with open(manifest, encoding="utf-8") as rows:
        for line in rows:
            if line.startswith("#") or not line.strip():
                continue
            _name, expected, group = line.split("\t")[:3]
            kind = canonical(expected.split()[0].lstrip("~"))
            kinds.setdefault(group, {}).setdefault(kind, 0)
            kinds[group][kind] += 1
    groups = [g for g in GROUPS if g in kinds] + sorted(set(kinds) - set(GROUPS))
    print("| group | files | kinds | kinds (files) |\n|---|---|---|---|")
    for group in groups:
        listed = ", ".join(f"{k} ({n})" if n > 1 else k for k, n in sorted(kinds[group].items()))
        print(f"| {group} | {sum(kinds[group].values())} | {len(kinds[group])} | {listed} |")
    every = {k for group in kinds.values() for k in group}
    total = sum(sum(group.values()) for group in kinds.values())
    print(f"| all | {total} | {len(every)} | |")


def model_kinds():
    """The types of the learned model's labels, in the database's names: a
    label's type in the vendored knowledge base, where it is not a generic one."""
    magika = os.path.join(ROOT, "third_party", "magika")
    with open(os.path.join(magika, "config.min.json"), encoding="utf-8") as config:
        labels = json.load(config)["target_labels_space"]
    with open(os.path.join(magika, "content_types_kb.min.json"), encoding="utf-8") as kb:
        base = json.load(kb)
    generic = {"text/plain", "application/octet-stream"}
    types = {canonical(base[label]["mime_type"].lower(), True) for label in labels
             if (base.get(label) or {}).get("mime_type")}
    return types - generic


def in_kinds(expected, kinds):
    return any(canonical(accepted.lstrip("~").lower(), True) in kinds
               for accepted in expected.split())


def score(args, cli, gio, set_dir):
    rows = []
    with open(os.path.join(set_dir, "index.tsv"), encoding="utf-8") as index:
        for line in index:
            number, name, group, expected, _source = line.rstrip("\n").split("\t", 4)
            rows.append((number, name, group, expected))
    named = [os.path.join(set_dir, "named", n, name) for n, name, _, _ in rows]
    nameless = [os.path.join(set_dir, "nameless", n) for n, _, _, _ in rows]

    helptext = subprocess.run([cli, "--help"], capture_output=True, text=True,
                              check=False).stdout
    deep = args.deep if args.deep is not None else "--deep" in helptext
    if deep and "--deep" not in helptext:
        print("this build has no --deep: its columns are left out", file=sys.stderr)
        deep = False

    columns = []  # (title, answers), the record's first
    for title, options in [("named", []), ("nameless", []), ("--magic named", ["--magic"]),
                           ("--magic nameless", ["--magic"])] + (
                               [("--deep named", ["--magic", "--deep"]),
                                ("--deep nameless", ["--magic", "--deep"])] if deep else []):
        paths = named if title.endswith(" named") or title == "named" else nameless
        columns.append((title, record_types(cli, options, paths)))
    ours = len(columns)
    columns.append(("file(1)", run_lines(["file", "-b", "--mime-type", "-f", "-"], nameless)))
    columns.append(("GIO named", run_lines([gio], named)))
    columns.append(("GIO nameless", run_lines([gio], nameless)))

    hits = [[right(answers[i], row[3], c == ours) for i, row in enumerate(rows)]
            for c, (_, answers) in enumerate(columns)]

    groups = [g for g in GROUPS if any(row[2] == g for row in rows)]
    groups += sorted({row[2] for row in rows} - set(GROUPS))
    kinds = {canonical(row[3].split()[0].lstrip("~")) for row in rows}
    print(f"labelled set: {len(rows)} files of {len(kinds)} kinds")
    width = max(len(title) for title, _ in columns)
    header = f"{'group':<12} {'files':>5}  " + "  ".join(f"{t:>{max(width, 14)}}" for t, _ in columns)
    print(header)
    modelled = model_kinds()
    for group in groups + ["all", "model's"]:
        if group == "model's":
            # The rows of kinds the learned model has a label for: what a set
            # made of the model's own kinds would score.
            members = [i for i, row in enumerate(rows) if in_kinds(row[3], modelled)]
        else:
            members = [i for i, row in enumerate(rows) if group in ("all", row[2])]
        cells = []
        for hit in hits:
            good = sum(hit[i] for i in members)
            cells.append(f"{100.0 * good / len(members):5.1f}% {good:>3}/{len(members):<3}")
        print(f"{group:<12} {len(members):>5}  " + "  ".join(f"{c:>{max(width, 14)}}" for c in cells))

    shown = range(len(columns)) if args.all_misses else range(ours)
    for c in shown:
        title, answers = columns[c]
        misses = [i for i, hit in enumerate(hits[c]) if not hit]
        print(f"\nmisses, {title}: {len(misses)}")
        for i in misses:
            number, name, group, expected = rows[i]
            print(f"  {number} {name:<28} {group:<11} expected {expected}  got {answers[i]}")


if __name__ == "__main__":
    main()
