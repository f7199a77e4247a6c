"""examples/dask_scan.py on a local cluster of four worker processes gives
the records of `tarvolin-cli --json -r` for a tree of 20,000 files."""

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


def test_a_scan_on_four_workers_has_the_clis_records(tmp_path):
    root = os.path.join(os.fsencode(tmp_path), b"tree")
    output = tmp_path / "out"
    os.mkdir(root)
    make_tree(root, 20_000)

    run = subprocess.run([sys.executable, str(EXAMPLE), root, str(output), "--workers", "4",
                          "--partition-size", "1000"], timeout=90, stderr=subprocess.PIPE)
    assert run.returncode == 0, run.stderr.decode()
    # The files alone: links are left out, and the named pipe is no regular file.
    assert b"20000 files in 20 parts, 0 not analysed" in run.stderr

    parts = sorted(output.iterdir())
    assert len(parts) == 20 and all(p.suffix == ".jsonl" for p in parts)
    lines = [line for part in parts for line in part.read_text(encoding="utf-8").splitlines()]
    assert sorted(lines) == sorted(cli_json_lines("-r", os.fsdecode(root)))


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
