import os
from collections.abc import Iterable, Iterator
from typing import Any, Union

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

__version__: str

class Report:
    """What Tarvolin made of one file."""

    @property
    def path(self) -> Union[str, bytes]:
        """The path as given, after os.fspath: str or bytes."""
    @property
    def header(self) -> list[str]:
        """The header verdict: one or more lines."""
    @property
    def extension(self) -> str:
        """What the name's ending usually stands for, or "Unknown"."""
    @property
    def dump(self) -> list[str]:
        """The eight rows of the hex dump of the first 128 bytes (none for a missing file)."""
    @property
    def error(self) -> Union[str, None]:
        """None, or the system's description of the failure that ended the analysis."""
    @property
    def id(self) -> Union[str, None]:
        """A stable id of the header verdict, or None for the guesses and "Unknown"."""
    @property
    def weak(self) -> bool:
        """True when the header verdict is weak evidence (a short or textual signature)."""
    @property
    def mime(self) -> Union[str, None]:
        """The MIME type of the header verdict, or None."""
    @property
    def mismatch(self) -> bool:
        """True when the header says the file is something its name's ending does not fit."""
    def to_dict(self) -> dict[str, Any]:
        """The record of ``tarvolin-cli --json`` for this file, as a dict."""
    def to_json(self) -> str:
        """The line of ``tarvolin-cli --json`` for this file, without its line end."""
    def to_json_bytes(self) -> bytes:
        """The same line as the UTF-8 bytes ``tarvolin-cli --json`` writes."""

class ScanIterator(Iterator[Report]):
    """The reports of tarvolin.scan, in the order of its paths."""

    def __iter__(self) -> ScanIterator: ...
    def __next__(self) -> Report: ...

class WalkIterator(Iterator[Any]):
    """The paths of tarvolin.walk, in the CLI's order."""

    @property
    def problems(self) -> list[str]:
        """What the listing could not do so far, one message each."""
    def __iter__(self) -> WalkIterator: ...
    def __next__(self) -> Any: ...

def walk(root: _Path, *, one_file_system: bool = False,
         follow_links: bool = False) -> WalkIterator:
    """The paths ``tarvolin-cli -r ROOT`` analyses, in its order: bytes for a bytes root,
    str for a str or os.PathLike one."""

def analyze(path: _Path) -> Report:
    """Analyses the file at path and returns its Report."""

def analyze_bytes(data: Union[bytes, bytearray, memoryview], name: _Path = "") -> Report:
    """Runs the same analysis over data as if it were a file's content named name."""

def scan(paths: Iterable[_Path], jobs: Union[int, None] = None) -> ScanIterator:
    """Analyses every path in jobs worker threads; the Reports come in the order of the paths."""
