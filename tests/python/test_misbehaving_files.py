"""Files on a FUSE file system that misbehave as real servers can: the CLI and
the module tell each failure, and never wait on one for ever."""

import os
import signal
import subprocess
import sys
import time

import tarvolin
from conftest import cli_path
from fuse_tree import LISTED_FILES


def test_a_file_whose_every_read_is_interrupted_fails_with_that_error(fuse_tree):
    path = os.path.join(fuse_tree, "interrupted")
    run = subprocess.run([cli_path(), "--json", path], capture_output=True, timeout=20)
    assert run.returncode == 1
    assert run.stderr.decode() == "tarvolin-cli: %s: Interrupted system call\n" % path
    assert tarvolin.analyze(path).error == "Interrupted system call"


SCAN_UNTIL_CTRL_C = """
import sys, tarvolin
reports = tarvolin.scan([sys.argv[1]], jobs=int(sys.argv[2]))
print("scanning", flush=True)
try:
    next(reports)
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""


def test_ctrl_c_reaches_a_scan_waiting_on_a_slow_file(fuse_tree):
    path = os.path.join(fuse_tree, "slow.gif")
    for jobs in ("1", "3"):
        child = subprocess.Popen([sys.executable, "-c", SCAN_UNTIL_CTRL_C, path, jobs],
                                 stdout=subprocess.PIPE, text=True)
        try:
            assert child.stdout.readline() == "scanning\n"
            time.sleep(0.5)  # into the wait for the file's first read
            child.send_signal(signal.SIGINT)
            sent = time.monotonic()
            # The process itself can leave only once the server answers the
            # read under way: the kernel holds it until then.
            assert child.stdout.readline() == "interrupted\n", jobs
            assert time.monotonic() - sent < 5, jobs
        finally:
            child.kill()


def test_a_listing_that_fails_partway_is_told_and_fails_the_scan(fuse_tree):
    listing = os.path.join(fuse_tree, "listing")
    told = "cannot read directory %s: Input/output error" % listing
    run = subprocess.run([cli_path(), "-r", listing], capture_output=True, timeout=60)
    assert run.returncode == 1
    assert run.stderr.decode() == "tarvolin-cli: %s\n" % told
    assert 0 < len(run.stdout.splitlines()) < LISTED_FILES

    walk = tarvolin.walk(listing)
    assert 0 < len(list(walk)) < LISTED_FILES
    assert walk.problems == [told]
