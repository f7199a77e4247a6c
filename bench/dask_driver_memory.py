#!/usr/bin/python3
"""The peak memory of examples/dask_scan.py's driver over a tree of N files,
against a tree of 100, and so the bytes it holds a file; beside it, what a
driver that held the whole listing (list(tarvolin.walk(ROOT))) would hold.

    bench/dask_driver_memory.py -b build/ci [-n 2000000] [--workers 4]

The tree is made of hard links to a few sample files, a hundred to a
directory as bench/make_bench_tree lays them out, so that two million files
cost directory entries and no data. Its records go to a scratch output and
are counted, not kept.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parent.parent
SAMPLES = {b"picture.gif": b"GIF89a\x02\x00\x03\x00\xf7", b"archive.zip": b"PK\x03\x04\x0a\x00",
           b"notes.txt": b"plain text\n", b"tool.exe": b"MZ\x90\x00"}


def make_tree(root, files):
    os.makedirs(root)
    samples = list(SAMPLES.items())
    tree = os.path.join(root, b"tree")
    original = b""
    for n in range(files):
        directory = os.path.join(tree, b"d%d" % (n // 100))
        if n % 100 == 0:
            os.makedirs(directory)
        name, content = samples[n % len(samples)]
        # A file takes at most 65,000 links on ext4: a new original every 50,000.
        original = os.path.join(root, b"original-%d-" % (n // 50_000 * len(samples)) + name)
        if n % 50_000 < len(samples):
            with open(original, "wb") as file:
                file.write(content)
        os.link(original, os.path.join(directory, b"%07d-" % n + name))
    return tree


def driver_peak(python, environment, cli, tree, output, workers):
    """The driver's peak memory in MiB, as dask_scan.py tells it, and its files."""
    shutil.rmtree(output, ignore_errors=True)
    run = subprocess.run([python, str(SOURCE / "examples" / "dask_scan.py"), tree, output,
                          "--workers", str(workers), "--cli", cli, "--no-dump"], env=environment,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=3600)
    told = run.stderr.decode(errors="replace")
    found = re.search(r"(\d+) files in \d+ parts.*peak memory (\d+) MiB", told)
    if run.returncode != 0 or not found:
        sys.exit(f"dask_scan.py failed:\n{told[-2000:]}")
    return int(found[2]), int(found[1])


def listing_peak(python, environment, tree):
    """The peak memory in KiB of a process that holds the whole listing."""
    code = ("import resource, sys, tarvolin; files = list(tarvolin.walk(sys.argv[1].encode())); "
            "print(len(files), resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)")
    run = subprocess.run([python, "-c", code, tree], env=environment, stdout=subprocess.PIPE,
                         check=True, timeout=3600)
    files, peak = map(int, run.stdout.split())
    return peak, files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-b", "--build", required=True, help="the build whose module is used")
    parser.add_argument("-n", "--files", type=int, default=2_000_000)
    parser.add_argument("--workers", type=int, default=4)
    arguments = parser.parse_args()
    python = "/usr/bin/python3"
    build = pathlib.Path(arguments.build).resolve()
    environment = dict(os.environ, PYTHONPATH=str(build / "python"))
    cli = str(build / "cli" / "tarvolin-cli")
    with tempfile.TemporaryDirectory() as work:
        small = make_tree(os.fsencode(os.path.join(work, "small")), 100)
        large = make_tree(os.fsencode(os.path.join(work, "large")), arguments.files)
        output = os.path.join(work, "out")
        small_peak, _ = driver_peak(python, environment, cli, small, output, arguments.workers)
        large_peak, scanned = driver_peak(python, environment, cli, large, output, arguments.workers)
        shutil.rmtree(output)
        small_listing, _ = listing_peak(python, environment, small)
        large_listing, listed = listing_peak(python, environment, large)
    per_file = (large_peak - small_peak) * 2**20 / (scanned - 100)
    listing_per_file = (large_listing - small_listing) * 1024 / (listed - 100)
    print(f"dask_scan.py driver, {arguments.workers} workers: {small_peak} MiB for 100 files, "
          f"{large_peak} MiB for {scanned} files: {per_file:.1f} bytes a file")
    print(f"list(tarvolin.walk(ROOT)): {small_listing / 1024:.0f} MiB for 100 files, "
          f"{large_listing / 1024:.0f} MiB for {listed} files: {listing_per_file:.1f} bytes a file")


if __name__ == "__main__":
    main()
