#!/usr/bin/env python3
"""Copies a real directory tree for bench/scan.sh: every directory, every
symbolic link as it is, and every regular file with its first 64 KiB (all that
a scan, --magic included, reads of it) and its length, the rest left a hole.
Files and directories that cannot be read are left out. Stays on the source's
file system.

    bench/copy_heads.py SOURCE TARGET
"""

import os
import stat
import sys

HEAD = 64 * 1024


def main() -> int:
    source, target = sys.argv[1:3]
    device = os.stat(source).st_dev
    directories = files = 0
    for here, names, entries in os.walk(source):
        copy = os.path.join(target, os.path.relpath(here, source))
        os.makedirs(copy, exist_ok=True)
        directories += 1
        kept = []
        for name in names:
            path = os.path.join(here, name)
            if os.path.islink(path):
                os.symlink(os.readlink(path), os.path.join(copy, name))
            elif os.stat(path).st_dev == device and os.access(path, os.R_OK | os.X_OK):
                kept.append(name)
        names[:] = kept
        for name in entries:
            path = os.path.join(here, name)
            destination = os.path.join(copy, name)
            if os.path.islink(path):
                os.symlink(os.readlink(path), destination)
                continue
            try:
                if not stat.S_ISREG(os.lstat(path).st_mode):
                    continue  # a pipe or a device: nothing to copy, and a pipe would block
                with open(path, "rb", buffering=0) as original:
                    length = os.fstat(original.fileno()).st_size
                    head = original.read(HEAD)
            except OSError:
                continue
            with open(destination, "wb") as duplicate:
                duplicate.write(head)
                duplicate.truncate(max(length, len(head)))
            files += 1
    print(f"{directories} directories, {files} files", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
