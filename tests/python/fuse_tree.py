"""A FUSE file system whose files misbehave in the ways a real server can,
mounted for the length of a test.

    /listing/       3,000 files; every READDIR after the first fails with EIO
    /interrupted    every read fails with EINTR
    /slow.gif       each read takes SLOW_READ_SECONDS
    /late.gif       LATE_SIZE bytes whose first LATE_GOOD read well; any read
                    past them fails with EIO, as a failing disk's do

Run as a program (python3 fuse_tree.py MOUNTPOINT), it serves until it is
unmounted; the fixture `fuse_tree` starts it, waits for the mount, and
unmounts it afterwards, skipping the test where FUSE cannot be mounted."""

import errno
import os
import shutil
import stat
import subprocess
import sys
import threading
import time

import pytest

LISTED_FILES = 3000
SLOW_READ_SECONDS = 30
CONTENT = b"GIF89a\x02\x00\x03\x00\xf7 plain enough\n"
LATE_GOOD = 4096
LATE_SIZE = 65536


def listed_name(k):
    return "f%04d.gif" % k


def serve(mountpoint):
    import fusepy  # Debian's python3-fusepy

    class Tree(fusepy.Operations):
        def __init__(self):
            self.guard = threading.Lock()
            self.listings = {}
            self.next_handle = 1

        def getattr(self, path, fh=None):
            now = time.time()
            times = {"st_atime": now, "st_mtime": now, "st_ctime": now}
            if path in ("/", "/listing"):
                return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2, **times}
            name = path.rsplit("/", 1)[1]
            if path == "/late.gif":
                return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1, "st_size": LATE_SIZE,
                        **times}
            if path in ("/interrupted", "/slow.gif") or (
                    path.startswith("/listing/") and name[1:5].isdigit()
                    and int(name[1:5]) < LISTED_FILES):
                return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1,
                        "st_size": len(CONTENT), **times}
            raise fusepy.FuseOSError(errno.ENOENT)

        def opendir(self, path):
            with self.guard:
                handle = self.next_handle
                self.next_handle += 1
                self.listings[handle] = 0
            return handle

        def releasedir(self, path, fh):
            with self.guard:
                self.listings.pop(fh, None)

        def readdir(self, path, fh):
            # Entries carry offsets, so the kernel asks again until a request
            # gives nothing. The first request gives everything that fits;
            # the next one of a listing fails, and ends any other directory.
            with self.guard:
                self.listings[fh] = self.listings.get(fh, 0) + 1
                call = self.listings[fh]
            if call > 1:
                if path == "/listing":
                    raise fusepy.FuseOSError(errno.EIO)
                return []
            if path == "/listing":
                names = [listed_name(k) for k in range(LISTED_FILES)]
            else:
                names = ["listing", "interrupted", "slow.gif", "late.gif"]
            entries = [".", ".."] + names
            return [(name, None, k + 1) for k, name in enumerate(entries)]

        def open(self, path, flags):
            return 0

        def read(self, path, size, offset, fh):
            if path == "/interrupted":
                raise fusepy.FuseOSError(errno.EINTR)
            if path == "/slow.gif":
                time.sleep(SLOW_READ_SECONDS)
            if path == "/late.gif":
                if offset + size > LATE_GOOD:
                    raise fusepy.FuseOSError(errno.EIO)
                return CONTENT[offset:offset + size].ljust(size, b"\0")
            return CONTENT[offset:offset + size]

    fusepy.FUSE(Tree(), mountpoint, foreground=True, nothreads=False, direct_io=True)


def _mounted(mountpoint):
    with open("/proc/self/mounts") as mounts:
        return any(line.split()[1] == mountpoint for line in mounts)


def _unmount(mountpoint):
    for command in (["fusermount3", "-u", "-z", mountpoint], ["fusermount", "-u", "-z", mountpoint],
                    ["umount", "-l", mountpoint]):
        if shutil.which(command[0]) and subprocess.run(
                command, stderr=subprocess.DEVNULL, timeout=10).returncode == 0:
            return


@pytest.fixture
def fuse_tree(tmp_path):
    """The mount point of a fresh FUSE tree (str)."""
    if not os.path.exists("/dev/fuse"):
        pytest.skip("FUSE is missing here: no /dev/fuse")
    probe = subprocess.run([sys.executable, "-c", "import fusepy"], stderr=subprocess.DEVNULL)
    if probe.returncode != 0:
        pytest.skip("FUSE tests need python3-fusepy")
    mountpoint = str(tmp_path / "mnt")
    os.mkdir(mountpoint)
    server = subprocess.Popen([sys.executable, __file__, mountpoint],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 10
    while not _mounted(mountpoint):
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            told = server.communicate()[1].decode(errors="replace").strip()
            pytest.skip("FUSE cannot be mounted here: " + (told or "no mount within 10 s"))
        time.sleep(0.05)
    try:
        yield mountpoint
    finally:
        _unmount(mountpoint)
        # A read still sleeping in the server would hold it, and its reader,
        # for the rest of its time.
        try:
            server.wait(timeout=2)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


if __name__ == "__main__":
    serve(sys.argv[1])
