"""examples/dask_scan.py on a local cluster of four worker processes gives
the records of `tarvolin-cli --json -r` for a tree of 20,000 files, and a
second run gives them again, never twice."""

import os
import pathlib
import subprocess
import sys

from conftest import SAMPLE_FILES, cli_json_lines

EXAMPLE = pathlib.Path(os.environ["TARVOLIN_SOURCE_DIR"]) / "examples" / "dask_scan.py"


def make_tree(root, files):
    """FILES files of the sample kinds in directories of 1000, and the
    entries a listing can get wrong: links to a file, to a directory and to
    nothing, names that are not UTF-8, a named pipe."""
    contents = list(SAMPLE_FILES.items())
    for n in range(files):
        directory = os.path.join(root, b"d%02d" % (n // 1000))
        if n % 1000 == 0:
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


def run_example(root, output, *options):
    return subprocess.run([sys.executable, str(EXAMPLE), root, str(output), "--workers", "4",
                           *options], timeout=90, stderr=subprocess.PIPE)


def written_lines(output):
    parts = sorted(output.iterdir())
    assert all(p.name.startswith("part-") and p.suffix == ".jsonl" for p in parts), parts
    return [line for part in parts for line in part.read_text(encoding="utf-8").splitlines()]


def test_scans_on_four_workers_have_the_clis_records_and_a_rerun_never_doubles_them(tmp_path):
    root = os.path.join(os.fsencode(tmp_path), b"tree")
    output = tmp_path / "out"
    os.mkdir(root)
    make_tree(root, 20_000)
    expected = sorted(cli_json_lines("-r", os.fsdecode(root)))

    # More parts than directories: the plan goes down to the last level.
    run = run_example(root, output, "--parts", "40")
    assert run.returncode == 0, run.stderr.decode()
    # The files alone: links are left out, and the named pipe is no regular file.
    assert b"20001 files in 21 parts, 0 not analysed" in run.stderr
    assert b"part 21 of 21: 20001 files" in run.stderr
    assert sorted(written_lines(output)) == expected

    run = run_example(root, output, "--parts", "3")
    assert run.returncode != 0 and b"is not empty" in run.stderr
    assert sorted(written_lines(output)) == expected

    run = run_example(root, output, "--parts", "3", "--overwrite")
    assert run.returncode == 0, run.stderr.decode()
    assert b"20001 files in 3 parts" in run.stderr
    assert len(list(output.iterdir())) == 3
    assert sorted(written_lines(output)) == expected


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
