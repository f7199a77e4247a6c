"""Writes the Debian changelog of the packages from CHANGELOG.md.

    changelog.py CHANGELOG.md PACKAGE VERSION MAINTAINER OUTPUT

CHANGELOG.md holds one section a release, newest first, under a heading of
the release's version and date ("## 1.3.0 - 2026-12-26"; brackets around the
version and any words between are allowed), each a list of "- " items. A
heading without a version and date, such as "## Unreleased", is skipped with
what follows it. The newest release must be VERSION, so that the packages and
their changelog cannot disagree. OUTPUT is written compressed, as Debian ships
it: gzip at its best, with neither name nor time in its header.
"""

import datetime
import gzip
import re
import sys
import textwrap

HEADING = re.compile(r"^##\s+.*?\[?(\d+(?:\.\d+)+)\]?.*?(\d{4}-\d{2}-\d{2})")
ITEM = re.compile(r"^(\s*)[-*]\s+(.*)")


def releases(text):
    """Yields (version, date, items) per release; items are (depth, text)."""
    release = None
    for line in text.splitlines():
        if line.startswith("## ") or line.startswith("# "):
            if release:
                yield release
            match = HEADING.match(line)
            release = (match[1], match[2], []) if match else None
            continue
        if release is None or not line.strip() or line.startswith("#"):
            continue
        item = ITEM.match(line)
        items = release[2]
        if item:
            items.append((min(len(item[1]) // 2, 1), item[2].strip()))
        elif items:
            depth, words = items[-1]
            items[-1] = (depth, words + " " + line.strip())
    if release:
        yield release


def plain(words):
    """Markdown's marks of code and emphasis, which a changelog shows as they are."""
    return re.sub(r"`|\*\*", "", words)


def entry(package, version, date, items, maintainer):
    when = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
    lines = [f"{package} ({version}) unstable; urgency=medium", ""]
    for depth, words in items:
        mark, indent = ("  * ", "    ") if depth == 0 else ("    - ", "      ")
        lines += textwrap.wrap(plain(words), 79, initial_indent=mark, subsequent_indent=indent,
                               break_on_hyphens=False)
    lines += ["", f" -- {maintainer}  {when.strftime('%a, %d %b %Y %H:%M:%S %z')}", ""]
    return "\n".join(lines) + "\n"


def main(source, package, version, maintainer, output):
    with open(source, encoding="utf-8") as file:
        found = list(releases(file.read()))
    if not found:
        sys.exit(f"{source}: no release heading such as '## {version} - YYYY-MM-DD'")
    if found[0][0] != version:
        sys.exit(f"{source}: the newest release is {found[0][0]}, but the project's version is {version}")
    text = "".join(entry(package, *release, maintainer) for release in found)
    with open(output, "wb") as file:
        file.write(gzip.compress(text.encode("utf-8"), compresslevel=9, mtime=0))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
