"""Tarvolin tells what files really are, from their first 128 bytes and
from their names' endings: the analysis of its window and of tarvolin-cli.

    >>> import tarvolin
    >>> report = tarvolin.analyze("photo.jpg")
    >>> report.header, report.extension, report.mismatch
    >>> for report in tarvolin.scan(tarvolin.walk("/srv/archive")):
    ...     print(report.to_json())
"""

from tarvolin._tarvolin import (Report, ScanIterator, WalkIterator, __version__, analyze,
                                analyze_bytes, scan, walk)

__all__ = ["Report", "ScanIterator", "WalkIterator", "analyze", "analyze_bytes", "scan", "walk",
           "__version__"]
