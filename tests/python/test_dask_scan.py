"""examples/dask_scan.py on local clusters: the records of `tarvolin-cli
--json -r` with the same options, whatever the cut of the tree, a run killed
half-way and resumed, and an output folder that is never emptied of what is
not the run's."""

import os
import pathlib
import runpy
import signal
import subprocess
import sys
import time
import types

import pytest
import zstandard

from conftest import SAMPLE_FILES, cli_json_lines, cli_path

EXAMPLE = pathlib.Path(os.environ["TARVOLIN_SOURCE_DIR"]) / "examples" / "dask_scan.py"


def make_tree(root, files, per_directory=1000):
    """FILES files of the sample kinds in directories of PER_DIRECTORY, and
    the entries a listing can get wrong: links to a file, to a directory and
    to nothing, names that are not UTF-8, a named pipe."""
    contents = list(SAMPLE_FILES.items())
    for n in range(files):
        directory = os.path.join(root, b"d%02d" % (n // per_directory))
        if n % per_directory == 0:
            os.mkdir(directory)
        name, content = contents[n % len(contents)]
        with open(os.path.join(directory, b"%05d-" % n + name), "wb") as file:
            file.write(content)
    os.symlink(b"d00", os.path.join(root, b"link-to-dir"))
    os.symlink(b"d00/00001-holiday.jpg", os.path.join(root, b"link-to-file.jpg"))
    os.symlink(b"nowhere", os.path.join(root, b"dangling"))
    os.mkfifo(os.path.join(root, b"d00", b"pipe"))
    with open(os.path.join(root, b"top.gif"), "wb") as file:
        file.write(SAMPLE_FILES[b"picture.gif"])


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    root = os.path.join(os.fsencode(tmp_path_factory.mktemp("tree")), b"tree")
    os.mkdir(root)
    make_tree(root, 20_000)
    return root


def example(root, output, *options, workers=4, **popen):
    command = [sys.executable, str(EXAMPLE), root, str(output), "--workers", str(workers),
               "--cli", cli_path(), *options]
    if popen:
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                **popen)
    return subprocess.run(command, timeout=90, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def part_files(output):
    return sorted(p for p in output.iterdir()
                  if p.name.startswith("part-") and p.suffix != ".survey")


def surveyed(page):
    """What a report page tells of the files, without its provenance."""
    text = page.read_text(encoding="utf-8")
    return text[text.index('<h2 id="groups">'):text.index('<h2 id="provenance">')]


def written_lines(output):
    lines = []
    for part in part_files(output):
        data = part.read_bytes()
        if part.suffix == ".zst":
            data = zstandard.ZstdDecompressor().stream_reader(data).read()
        else:
            assert part.suffix == ".jsonl", part
        part_lines = data.decode("utf-8").splitlines()
        # Each part begins with what made it; the records follow.
        assert part_lines and part_lines[0].startswith('{"provenance": '), part
        lines += part_lines[1:]
    return lines


def test_parts_hold_the_clis_records_however_the_tree_is_cut_and_a_rerun_never_doubles_them(
        tree, tmp_path):
    expected = sorted(cli_json_lines("-r", os.fsdecode(tree)))
    summary = subprocess.run([cli_path(), "-r", "--summary", tree], stdout=subprocess.PIPE,
                             timeout=60).stdout.decode()
    output = tmp_path / "out"

    # Directories of 1,000 files dealt into tasks of at most 300: each is
    # split by its names, and the part of each holds 300 records or fewer.
    run = example(tree, output, "--task-files", "300", "--report", str(tmp_path / "run.html"))
    assert run.returncode == 0, run.stderr.decode()
    # The report of the whole run, merged from its parts, is the scan's.
    subprocess.run([cli_path(), "-r", "--report", str(tmp_path / "scan.html"), tree], timeout=60)
    assert surveyed(tmp_path / "run.html") == surveyed(tmp_path / "scan.html")
    assert b"20001 files in 81 parts, 0 not analysed" in run.stderr
    assert run.stdout.decode() == summary
    assert sorted(written_lines(output)) == expected
    assert max(len(part.read_bytes().splitlines()) for part in part_files(output)) <= 300

    run = example(tree, output, "--parts", "3")
    assert run.returncode != 0 and b"is not empty" in run.stderr
    assert sorted(written_lines(output)) == expected

    # Fewer parts than directories: several directories to a task.
    run = example(tree, output, "--parts", "3", "--overwrite", "--zstd")
    assert run.returncode == 0, run.stderr.decode()
    assert b"20001 files in 4 parts" in run.stderr
    assert [part.suffix for part in part_files(output)] == [".zst"] * 4
    assert sorted(written_lines(output)) == expected


def make_containers(root):
    """Files whose records differ with the CLI's options: an archive with
    members, a compressed file, a disguised program."""
    os.mkdir(root)
    for name, content in SAMPLE_FILES.items():
        (pathlib.Path(os.fsdecode(root)) / os.fsdecode(name)).write_bytes(content)
    subprocess.run(["tar", "-cf", "bundle.tar", "picture.gif", "notes.txt"], cwd=root, check=True)
    subprocess.run(["gzip", "-k", "notes.txt"], cwd=root, check=True)


@pytest.mark.parametrize("options", [["--no-dump", "--members", "-z"],
                                     ["--magic", "--deep", "--hash", "sha256"]])
def test_the_clis_options_reach_the_workers(tmp_path, options):
    root = os.path.join(os.fsencode(tmp_path), b"files")
    make_containers(root)
    run = example(root, tmp_path / "out", "--parts", "4", *options, workers=2)
    assert run.returncode == 0, run.stderr.decode()
    assert sorted(written_lines(tmp_path / "out")) == sorted(
        cli_json_lines("-r", *options, os.fsdecode(root)))


def test_a_run_whose_driver_is_killed_half_way_resumes_to_the_same_records(tree, tmp_path):
    output = tmp_path / "out"
    manifest = output / "manifest.jsonl"
    # One worker and many small tasks, so that the kill lands half-way.
    driver = example(tree, output, "--task-files", "250", workers=1, start_new_session=True)
    try:
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and driver.poll() is None:
            if manifest.exists() and manifest.read_bytes().count(b'{"part": ') >= 20:
                break
            time.sleep(0.002)
        assert driver.poll() is None, "the run ended before it could be killed"
        driver.send_signal(signal.SIGKILL)
        driver.wait()
    finally:
        # The local cluster's processes the driver left behind.
        try:
            os.killpg(driver.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    finished = manifest.read_bytes().count(b'{"part": ')
    assert 0 < finished < 81

    run = example(tree, output, "--resume", "--task-files", "250")
    assert run.returncode == 0, run.stderr.decode()
    assert b"20001 files in 81 parts (%d finished before)" % finished in run.stderr
    assert sorted(written_lines(output)) == sorted(cli_json_lines("-r", os.fsdecode(tree)))

    # The options of a resumed run are those it began with.
    run = example(tree, output, "--resume", "--no-dump")
    assert run.returncode == 1 and b"resume it as it began" in run.stderr


@pytest.mark.parametrize("option", ["--parts", "--task-files", "--jobs", "--workers"])
@pytest.mark.parametrize("value", ["0", "-3", "two"])
def test_counts_that_are_no_positive_numbers_are_usage_errors(tmp_path, option, value):
    run = subprocess.run([sys.executable, str(EXAMPLE), str(tmp_path), str(tmp_path / "out"),
                          option, value], timeout=30, stderr=subprocess.PIPE)
    assert run.returncode == 2 and b"must be a whole number above 0" in run.stderr
    assert not (tmp_path / "out").exists()


def foreign_file(output):
    (output / "zzz.txt").write_text("kept\n")


def foreign_directory(output):
    (output / "part-00001.jsonl").mkdir()


def foreign_link(output):
    (output / "part-00001.jsonl").symlink_to("../elsewhere")


@pytest.mark.parametrize("foreign", [foreign_file, foreign_directory, foreign_link])
def test_overwrite_removes_nothing_while_the_output_holds_what_no_run_wrote(tmp_path, foreign):
    output = tmp_path / "out"
    output.mkdir()
    (output / "part-00000.jsonl").write_text("x\n")
    foreign(output)
    before = sorted(p.name for p in output.iterdir())
    run = example(str(tmp_path), output, "--overwrite", workers=1)
    assert run.returncode == 1, run.stderr.decode()
    assert b"which no run wrote; nothing was removed" in run.stderr
    assert b"Traceback" not in run.stderr
    assert sorted(p.name for p in output.iterdir()) == before


def test_a_part_is_written_as_a_file_of_its_own_never_through_a_link(tmp_path):
    # The example's functions, run as a module (its command line is not).
    dask_scan = types.SimpleNamespace(**runpy.run_path(str(EXAMPLE)))
    (tmp_path / "files").mkdir()
    (tmp_path / "files" / "picture.gif").write_bytes(SAMPLE_FILES[b"picture.gif"])
    victim = tmp_path / "victim"
    victim.write_text("untouched\n")
    output = tmp_path / "out"
    output.mkdir()
    (output / "part-00000.jsonl").symlink_to(victim)
    task = [("files", os.fsencode(tmp_path / "files"), 0, 1)]
    finished = dask_scan.scan_part(task, str(output), 0, cli_path(), [], False)
    assert finished["files"] == 1
    assert victim.read_text() == "untouched\n"
    assert not (output / "part-00000.jsonl").is_symlink()
    assert written_lines(output) == cli_json_lines(os.fsdecode(tmp_path / "files" / "picture.gif"))


def test_the_functions_and_reports_travel_to_dask_workers(tmp_path):
    import dask.bag
    from distributed import Client, LocalCluster

    import tarvolin

    paths = []
    for name, content in SAMPLE_FILES.items():
        paths.append(os.path.join(os.fsencode(tmp_path), name))
        pathlib.Path(os.fsdecode(paths[-1])).write_bytes(content)
    paths.append(os.path.join(os.fsencode(tmp_path), b"missing.gif"))
    expected = [tarvolin.analyze(path) for path in paths]
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        assert client.submit(tarvolin.analyze, paths[0]).result(timeout=30) == expected[0]
        assert client.gather(client.map(tarvolin.analyze, paths)) == expected
        bag = dask.bag.from_sequence(paths, npartitions=2).map(tarvolin.analyze)
        assert bag.compute(scheduler=client) == expected
