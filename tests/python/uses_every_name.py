"""Uses every name docs/python.md documents, with the types a caller would
give them, for `mypy --strict` to check against the package's stubs; run,
it checks that each also works as documented. It analyses itself."""

from __future__ import annotations

import io
import os
import pathlib
import sys

import tarvolin

here = pathlib.Path(__file__)
version: str = tarvolin.__version__

report: tarvolin.Report = tarvolin.analyze(here)
path: str | bytes = report.path
header: list[str] = report.header
extension: str = report.extension
dump: list[str] = report.dump
error: str | None = report.error
format_id: str | None = report.id
weak: bool = report.weak
mime: str | None = report.mime
mismatch: bool = report.mismatch
ending: str = report.ending
charset: str | None = report.charset
members: list[tarvolin.Report] | None = report.members
size: int | None = report.size
mtime: str | None = report.mtime
digest: dict[str, str] | None = tarvolin.analyze(here, hash="sha256").hash
record: dict[str, object] = report.to_dict()
line: str = report.to_json()
line_bytes: bytes = report.to_json_bytes()
kind = report.type
if kind is not None:
    type_mime: str = kind["mime"]
    description: str | None = kind["description"]
    basis: str = kind["basis"]

tarvolin.analyze(str(here), strict=True, magic=False, uncompress=True, members=True)
tarvolin.analyze(os.fsencode(here))
in_memory: tarvolin.Report = tarvolin.analyze_bytes(b"GIF89a", name="x.gif")
tarvolin.analyze_bytes(bytearray(b"GIF89a"), "x.gif")
tarvolin.analyze_bytes(memoryview(b"GIF89a"))
tarvolin.analyze_bytes(b"fn main() {}\n", "main", deep=True)
with open(here, "rb") as file:
    by_file: tarvolin.Report = tarvolin.analyze_fd(file, name=here.name)
    by_descriptor: tarvolin.Report = tarvolin.analyze_fd(file.fileno(), here.name)
    tarvolin.analyze_fd(file, here.name, magic=True, uncompress=True, members=True, deep=True)
    buffered: io.BufferedReader = file

walked: tarvolin.WalkIterator[str] = tarvolin.walk(str(here.parent), one_file_system=True,
                                                   follow_links=False)
problems: list[str] = walked.problems
reports: tarvolin.ScanIterator = tarvolin.scan(walked, jobs=2)
for each in reports:
    each.to_json_bytes()
for each in tarvolin.scan([here], jobs=None, charset=True):
    assert each == report and hash(each) == hash(report) and each.charset == "us-ascii"

if __name__ == "__main__":
    assert charset == "us-ascii" and by_file == by_descriptor and members is None
    assert in_memory.charset == "us-ascii" and ending == "analyzed"
    print("every name works", file=sys.stderr)
