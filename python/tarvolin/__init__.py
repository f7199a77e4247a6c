"""Tarvolin tells what files really are, from their first 128 bytes and
from their names' endings: the analysis of its window and of tarvolin-cli.

    >>> import tarvolin
    >>> report = tarvolin.analyze("photo.jpg")
    >>> report.header, report.extension, report.mismatch
    >>> for report in tarvolin.scan(tarvolin.walk("/srv/archive")):
    ...     print(report.to_json())

Reports pickle, compare by value and hash, and the functions are plain
Python functions of this module, so both travel to the workers of any
executor (multiprocessing, concurrent.futures, Dask).
"""

import errno as _errno
import os as _os
import warnings as _warnings

from tarvolin import _tarvolin
from tarvolin._tarvolin import Report, ScanIterator, WalkIterator, __version__

__all__ = ["Report", "ScanIterator", "WalkIterator", "analyze", "analyze_bytes", "analyze_fd",
           "scan", "walk", "__version__"]

# The functions are defined here, over the extension's, because an
# executor sends a function to its workers by pickling it, which names it by
# its module and name: a Python function pickles so, a function of an
# extension module does not.


def analyze(path, *, strict=False, magic=False, uncompress=False, members=False, deep=False,
            hash=None):
    report = _tarvolin.analyze(path, magic=magic, uncompress=uncompress, members=members,
                               deep=deep, hash=hash)
    if strict and report.ending != "analyzed":
        raise _failure_of(report)
    return report


def analyze_bytes(data, name="", *, deep=False):
    return _tarvolin.analyze_bytes(data, name, deep=deep)


def analyze_fd(file, name="", *, magic=False, uncompress=False, members=False, deep=False,
               hash=None):
    return _tarvolin.analyze_fd(file, name, magic=magic, uncompress=uncompress, members=members,
                                deep=deep, hash=hash)


def scan(paths, jobs=None, *, charset=False, deep=False, hash=None):
    return _tarvolin.scan(paths, jobs, charset=charset, deep=deep, hash=hash)


def walk(root, *, one_file_system=False, follow_links=False):
    return _tarvolin.walk(root, one_file_system=one_file_system, follow_links=follow_links)


for _function in (analyze_bytes, analyze_fd, scan, walk):
    _function.__doc__ = getattr(_tarvolin, _function.__name__).__doc__
analyze.__doc__ = _tarvolin.analyze.__doc__ + """

With strict=True, a path that names no file raises FileNotFoundError, a
directory IsADirectoryError, and a file that cannot be read OSError (its
subclass for the system's error, such as PermissionError), instead of
returning a Report that says so."""
del _function

# Without the shared MIME database the types lose what it adds (a
# container's mismatch, the type of a name): said once, as the command line
# says it.
if not _tarvolin._mime_database_found():
    _warnings.warn("no shared MIME database in the XDG data directories (install "
                   "shared-mime-info): types come from the content alone", RuntimeWarning,
                   stacklevel=2)

# The system's descriptions of its errors, to give a failure its errno back.
_ERRNO_BY_DESCRIPTION = {_os.strerror(code): code for code in sorted(_errno.errorcode, reverse=True)}


def _failure_of(report):
    path = report.path
    if report.ending == "missing":
        code = _errno.EISDIR if report._names_directory else _errno.ENOENT
        return OSError(code, _os.strerror(code), path)
    code = _ERRNO_BY_DESCRIPTION.get(report.error)
    if code is not None:
        return OSError(code, report.error, path)
    # Not the system's own error ("Not a regular file (named pipe)"): the
    # analysis's description, in strerror as the system's errors have theirs,
    # with no errno.
    return OSError(None, report.error, path)
