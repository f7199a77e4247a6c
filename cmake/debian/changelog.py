"""Writes the Debian changelog of the packages from CHANGELOG.md.

    changelog.py CHANGELOG.md PACKAGE VERSION MAINTAINER DATE OUTPUT

CHANGELOG.md holds one section a release, newest first, under a heading of
the release's version and date ("## 1.3.0 - 2026-12-26"; brackets around the
version and any words between are allowed), each a list of "- " items, and
above them "## [Unreleased]", what is done since. A release's VERSION must be
the newest release, so that the packages and their changelog cannot disagree;
the unreleased section is left out. A pre-release's VERSION ("1.4.0~dev") is
newer than every release, and its entry, dated DATE, is the unreleased
section, so that the changelog names every feature the package holds. OUTPUT
is written compressed, as Debian ships it: gzip at its best, with neither
name nor time in its header.
"""

import datetime
import gzip
import re
import sys
import textwrap

HEADING = re.compile(r"^##\s+.*?\[?(\d+(?:\.\d+)+)\]?.*?(\d{4}-\d{2}-\d{2})")
UNRELEASED = re.compile(r"^##\s+\[?Unreleased\]?\s*$", re.IGNORECASE)
ITEM = re.compile(r"^(\s*)[-*]\s+(.*)")


def releases(text):
    """Yields (version, date, items) per release, the unreleased section with
    version and date None; items are (depth, text)."""
    release = None
    for line in text.splitlines():
        if line.startswith("## ") or line.startswith("# "):
            if release:
                yield release
            match = HEADING.match(line)
            if match:
                release = (match[1], match[2], [])
            else:
                release = (None, None, []) if UNRELEASED.match(line) else None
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


def main(source, package, version, maintainer, date, output):
    with open(source, encoding="utf-8") as file:
        found = list(releases(file.read()))
    unreleased = [release for release in found if release[0] is None]
    found = [release for release in found if release[0] is not None]
    if not found:
        sys.exit(f"{source}: no release heading such as '## {version} - YYYY-MM-DD'")
    if "~" in version:
        if not version_below(found[0][0], version):
            sys.exit(f"{source}: the newest release {found[0][0]} is not older than {version}")
        if not unreleased or not unreleased[0][2]:
            sys.exit(f"{source}: {version} is a pre-release, but '## [Unreleased]' lists nothing")
        found.insert(0, (version, date, unreleased[0][2]))
    elif found[0][0] != version:
        sys.exit(f"{source}: the newest release is {found[0][0]}, but the project's version is {version}")
    text = "".join(entry(package, *release, maintainer) for release in found)
    with open(output, "wb") as file:
        file.write(gzip.compress(text.encode("utf-8"), compresslevel=9, mtime=0))


def version_below(release, prerelease):
    """Whether RELEASE comes before the pre-release PRERELEASE ("1.3.0" before
    "1.4.0~dev"; "1.4.0" is not)."""
    numbers = [int(part) for part in prerelease.split("~")[0].split(".")]
    return [int(part) for part in release.split(".")] < numbers


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
