"""Files on a FUSE file system that misbehave as real servers can: the CLI and
the module tell each failure, and never wait on one for ever."""

import io
import os
import resource
import signal
import subprocess
import sys
import time
import zipfile

import pytest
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


# --- limits the run is given ----------------------------------------------------

def run_limited(limit, value, *arguments):
    """The CLI run with the soft and hard resource Limit set to Value."""
    def set_limit():
        resource.setrlimit(limit, (value, value))
    return subprocess.run([cli_path(), *arguments], capture_output=True, timeout=120,
                          preexec_fn=set_limit)


@pytest.fixture
def many_directories(tmp_path):
    """300 directories of one file each: more than 64 descriptors hold."""
    for k in range(300):
        directory = tmp_path / ("d%03d" % k)
        directory.mkdir()
        (directory / "f").write_bytes(b"GIF89a")
    return str(tmp_path)


@pytest.mark.parametrize("jobs", ["-j1", "-j4"])
def test_a_walk_waits_for_descriptors_rather_than_failing(many_directories, jobs):
    run = run_limited(resource.RLIMIT_NOFILE, 64, jobs, "-r", many_directories)
    assert (run.returncode, run.stderr.decode()) == (0, "")
    assert len(run.stdout.splitlines()) == 300


def test_running_out_of_descriptors_is_told_as_such(many_directories):
    # The three standard streams and the two directories on the way leave
    # none for a file.
    run = run_limited(resource.RLIMIT_NOFILE, 5, "-j4", "-r", many_directories)
    assert run.returncode == 1
    told = set(line.rsplit(": ", 1)[1] for line in run.stderr.decode().splitlines())
    assert told == {"Too many open files"}


@pytest.mark.parametrize("options", [["-r"], ["--magic", "-j1", "-r"]])
def test_a_small_stack_limit_leaves_room_for_the_scan(tmp_path, options):
    (tmp_path / "one.txt").write_bytes(b"x\n")
    # Where the stack ends up varies from run to run, and a run on too small
    # a one fails in about half of them.
    for _ in range(6):
        run = run_limited(resource.RLIMIT_STACK, 32 << 10, *options, str(tmp_path))
        assert (run.returncode, run.stderr.decode()) == (0, "")
        assert len(run.stdout.splitlines()) == 1


# --- names made to pass for others ------------------------------------------------

def test_a_member_named_as_if_nested_is_told_apart(tmp_path):
    inner = io.BytesIO()
    with zipfile.ZipFile(inner, "w") as z:
        z.writestr("evil.exe", "MZ")
    archive = tmp_path / "a.zip"
    with zipfile.ZipFile(archive, "w") as z:
        z.writestr("inner.zip", inner.getvalue())
        z.writestr("inner.zip#evil.exe", "GIF89a")
    # A file on disk may carry any name: its path stays as it is.
    (tmp_path / "a.zip#inner.zip#evil.exe").write_bytes(b"text")
    a = str(archive)
    reports = tarvolin.analyze(a, members=True).members
    reports.append(tarvolin.analyze(a + "#inner.zip#evil.exe"))
    places = [(r.path, r.archive, r.member, r.depth, r.to_dict().get("depth")) for r in reports]
    assert places == [
        (a + "#inner.zip", a, "inner.zip", 1, 1),
        (a + "#inner.zip#evil.exe", a + "#inner.zip", "evil.exe", 2, 2),
        (a + "#inner.zip%23evil.exe", a, "inner.zip#evil.exe", 1, 1),
        (a + "#inner.zip#evil.exe", None, None, 0, None),
    ]
