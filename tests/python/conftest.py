"""Shared pieces of the Python tests: the CLI of the same build, to compare
against, and a small tree of files of the kinds that matter."""

import os
import subprocess

import pytest


def cli_path():
    # CTest passes the CLI of the build that made the module.
    return os.environ["TARVOLIN_CLI"]


def cli_json_lines(*arguments):
    """What `tarvolin-cli --json ARGUMENTS` prints, as lines without their ends."""
    run = subprocess.run([cli_path(), "--json", *arguments], stdout=subprocess.PIPE, timeout=60)
    assert run.returncode in (0, 1), run
    lines = run.stdout.decode("utf-8").splitlines()
    # The stream's first object tells what made it; the records follow.
    assert lines and lines[0].startswith('{"provenance": '), lines[:1]
    return lines[1:]


# Files whose JSON records differ in every key: verdicts with and without an
# id, a mismatch, a dump with control characters, names that are not UTF-8 or
# hold control characters, an empty file.
SAMPLE_FILES = {
    b"picture.gif": b"GIF89a\x02\x00\x03\x00\xf7",
    b"holiday.jpg": b"PK\x03\x04\x14\x00rest of a zip archive",
    b"archive.zip": b"PK\x03\x04\x0a\x00rest of a zip archive",
    b"notes.txt": b"first line\r\nsecond line\r\n",
    b"tool.txt": b"MZ\x90\x00",
    b"letter.rtf": b"{\\rtf1\\ansi hello}",
    b"escape.bin": b"\x1b]0;title\x07\x1b[2J",
    b"caf\xe9-latin1.txt": b"plain text",
    b"name-\x1b[7m.txt": b"plain",
    b"empty": b"",
}


@pytest.fixture
def sample_tree(tmp_path):
    """A directory of SAMPLE_FILES, a subdirectory and a named pipe."""
    root = os.fsencode(tmp_path)
    for name, content in SAMPLE_FILES.items():
        with open(os.path.join(root, name), "wb") as file:
            file.write(content)
    os.mkdir(os.path.join(root, b"sub"))
    os.mkfifo(os.path.join(root, b"pipe"))
    return root


from fuse_tree import fuse_tree  # noqa: E402,F401  (a fixture for the tests that use it)
