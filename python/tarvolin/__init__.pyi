import os
from collections.abc import Iterable, Iterator
from typing import IO, Any, AnyStr, Generic, Literal, TypedDict, Union, overload

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

__version__: str

class _Type(TypedDict, total=False):
    mime: str
    description: Union[str, None]
    basis: Literal["header", "content", "name", "magic", "text", "container", "inode"]
    problem: str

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
    def type(self) -> Union[_Type, None]:
        """What the file is: "mime", "description" and "basis" (and a container's "problem"),
        as tarvolin-cli's "type"; None for a file that was not analysed."""
    @property
    def charset(self) -> Union[str, None]:
        """The content's charset as file --mime-encoding names it ("us-ascii", "utf-8",
        "binary", ...); None when not analysed, or not asked of scan()."""
    @property
    def members(self) -> Union[list[Report], None]:
        """With analyze(..., members=True): a Report for each member of an archive (empty
        for a file that is none); None otherwise."""
    @property
    def archive(self) -> Union[str, None]:
        """For a member's Report: the path of the Report of the archive that holds it."""
    @property
    def member(self) -> Union[str, None]:
        """For a member's Report: its own name, exactly as its archive stores it."""
    @property
    def depth(self) -> int:
        """How deep a member lies: 1 in the archive given, 2 in an archive in it...; 0 for a
        file."""
    @property
    def size(self) -> Union[int, None]:
        """The file's size in bytes; None for data in memory, a member or no file."""
    @property
    def mtime(self) -> Union[str, None]:
        """The time of the file's last change in UTC ("2001-02-03T04:05:06Z"), or None."""
    @property
    def hash(self) -> Union[dict[str, str], None]:
        """With analyze(..., hash=ALG): the whole file's digest as {ALG: hex}, else None."""
    @property
    def mismatch(self) -> bool:
        """True when the header says the file is something its name's ending does not fit."""
    def to_dict(self) -> dict[str, Any]:
        """The record of ``tarvolin-cli --json`` for this file, as a dict."""
    def to_json(self) -> str:
        """The line of ``tarvolin-cli --json`` for this file, without its line end."""
    def to_json_bytes(self) -> bytes:
        """The same line as the UTF-8 bytes ``tarvolin-cli --json`` writes."""
    @property
    def ending(self) -> Literal["analyzed", "missing", "failed"]:
        """How the analysis ended: both verdicts given, no file at the path, or a failure."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class ScanIterator(Iterator[Report]):
    """The reports of tarvolin.scan, in the order of its paths."""

    def __iter__(self) -> ScanIterator: ...
    def __next__(self) -> Report: ...

class WalkIterator(Iterator[AnyStr], Generic[AnyStr]):
    """The paths of tarvolin.walk, in the CLI's order: str or bytes, as the root was."""

    @property
    def problems(self) -> list[str]:
        """What the listing could not do so far, one message each."""
    def __iter__(self) -> WalkIterator[AnyStr]: ...
    def __next__(self) -> AnyStr: ...

@overload
def walk(root: Union[str, os.PathLike[str]], *, one_file_system: bool = False,
         follow_links: bool = False) -> WalkIterator[str]: ...
@overload
def walk(root: Union[bytes, os.PathLike[bytes]], *, one_file_system: bool = False,
         follow_links: bool = False) -> WalkIterator[bytes]:
    """The paths ``tarvolin-cli -r ROOT`` analyses, in its order: bytes for a bytes root,
    str for a str or os.PathLike one."""

def analyze(path: _Path, *, strict: bool = False, magic: bool = False,
            uncompress: bool = False, members: bool = False, deep: bool = False,
            hash: Union[Literal["md5", "sha1", "sha256", "xxh128"], None] = None) -> Report:
    """Analyses the file at path and returns its Report; with strict, raises OSError
    (FileNotFoundError, IsADirectoryError, ...) for a file it could not analyse. magic,
    uncompress, members, deep and hash are tarvolin-cli's --magic, -z, --members, --deep
    and --hash."""

def analyze_bytes(data: Union[bytes, bytearray, memoryview], name: _Path = "", *,
                  deep: bool = False) -> Report:
    """Runs the same analysis over data as if it were a file's content named name; deep
    asks the learned content model of the data's beginning and end, as analyze() does."""

class _HasFileno:
    def fileno(self) -> int: ...

def analyze_fd(file: Union[int, _HasFileno, IO[Any]], name: _Path = "", *, magic: bool = False,
               uncompress: bool = False, members: bool = False, deep: bool = False,
               hash: Union[Literal["md5", "sha1", "sha256", "xxh128"], None] = None) -> Report:
    """Analyses the file open under a descriptor (an int, or an open file), leaving its
    offset as it was; name gives the extension verdict and the Report's path. magic,
    uncompress, members, deep and hash ask what they ask of analyze()."""

class _OnePathIsNotAnIterableOfPaths:
    """What the type checker sees scan() give for a single path, which is iterable
    (a str of its characters) but raises TypeError: use analyze() for one path."""

# A str is itself an iterable of str, so without the first form scan("a.gif")
# would pass as a scan of one-letter paths; it gives a result that is not
# iterable instead, which any use of it shows.
@overload
def scan(paths: _Path, jobs: Union[int, None] = None, *,  # type: ignore[misc]
         charset: bool = False, deep: bool = False,
         hash: Union[Literal["md5", "sha1", "sha256", "xxh128"], None] = None
         ) -> _OnePathIsNotAnIterableOfPaths: ...
@overload
def scan(paths: Iterable[_Path], jobs: Union[int, None] = None, *,
         charset: bool = False, deep: bool = False,
         hash: Union[Literal["md5", "sha1", "sha256", "xxh128"], None] = None
         ) -> ScanIterator:
    """Analyses every path in jobs worker threads; the Reports come in the order of the paths.
    With deep, the learned content model is asked where the rules leave a type open; with
    hash, each file is read whole for its digest."""
