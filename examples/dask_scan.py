#!/usr/bin/python3
"""Scans a tree with tarvolin on a Dask cluster, writing JSON Lines.

The driver lists directories only, never files: it goes down ROOT level by
level until it has enough subtrees for the cluster, and hands them out in
tasks. Each worker lists its subtrees itself (tarvolin.walk, the listing of
`tarvolin-cli -r`), plus the files directly in each directory the driver went
through, runs tarvolin.scan over them and writes the records to
OUTPUT/part-NNNNN.jsonl. Together the parts hold exactly the lines of
`tarvolin-cli --json -r ROOT`, in another order. A line a part tells, as it
finishes, how far the scan has got.

    dask_scan.py ROOT OUTPUT                      # a local cluster, one worker a core
    dask_scan.py ROOT OUTPUT --workers 4          # a local cluster of 4 processes
    dask_scan.py ROOT OUTPUT --scheduler tcp://scheduler:8786
    dask_scan.py ROOT OUTPUT --overwrite          # again, into the output of a former run

OUTPUT must be empty or new, so that a second run cannot add its lines to
those of the first; --overwrite removes the parts a former run wrote first.
With --scheduler the workers must see ROOT and OUTPUT under the same paths
as the driver (shared storage), and import tarvolin themselves.
"""

import argparse
import importlib
import os
import resource
import socket
import sys
import threading
import time
from collections.abc import Iterator
from typing import Any

import tarvolin

# What a task is handed: subtrees to walk whole, and directories whose files
# alone (not their subdirectories) are to be analysed.
Part = list[tuple[str, bytes]]
# What a task returns: the files it analysed, how many of them were missing
# or failed, and what its listing could not do. A plain tuple, as classes of
# a script travel to the workers by value, which a named tuple's does not.
Finished = tuple[int, int, list[str]]


def part_files(part: Part, problems: list[str]) -> Iterator[bytes]:
    """The paths of a part, listed on the worker: what `tarvolin-cli -r`
    lists beneath each subtree, and the regular files of each directory,
    links left out as -r leaves them."""
    for kind, path in part:
        if kind == "tree":
            listing = tarvolin.walk(path)
            yield from listing
            problems += listing.problems
            continue
        try:
            with os.scandir(path) as entries:
                names = sorted(entry.name for entry in entries if entry.is_file(follow_symlinks=False))
        except OSError as error:
            problems.append(f"{os.fsdecode(path)}: {error.strerror}")
            continue
        for name in names:
            yield os.path.join(path, name)


def scan_part(part: Part, output: str, index: int, jobs: int) -> Finished:
    """Runs on a worker: analyses the files of PART and writes their records
    to OUTPUT/part-INDEX.jsonl."""
    name = os.path.join(output, f"part-{index:05d}.jsonl")
    files = unanalysed = 0
    problems: list[str] = []
    # Written aside and renamed, so that a task the scheduler runs again
    # (after losing a worker) never leaves half a part behind; aside under a
    # name of this attempt's own, so that two attempts at once (a worker
    # taken for lost that still runs) never write into one file.
    partial = f"{name}.{socket.gethostname()}-{os.getpid()}-{threading.get_ident()}.partial"
    with open(partial, "wb") as written:
        for report in tarvolin.scan(part_files(part, problems), jobs=jobs):
            written.write(report.to_json_bytes())
            written.write(b"\n")
            files += 1
            if report.ending != "analyzed":
                unanalysed += 1
    os.replace(partial, name)
    return files, unanalysed, problems


def plan(root: bytes, wanted: int) -> list[Part]:
    """Cuts ROOT into at least WANTED subtrees where it can, going down level
    by level, and deals them into WANTED parts. The driver holds directory
    names alone. A directory it cannot read, a mount point (which may be a
    pseudo file system that a scan does not read) and a root that is not a
    plain directory go to a worker whole, whose walk treats them as -r does."""
    probe = tarvolin.walk(root)
    if os.path.islink(root) or not os.path.isdir(root) or (next(probe, None) is None and probe.problems):
        return [[("tree", root)]]
    items: list[tuple[str, bytes]] = []
    level = [root]
    while level and len(level) + len(items) < wanted:
        below: list[bytes] = []
        for directory in level:
            try:
                device = os.stat(directory).st_dev
                with os.scandir(directory) as entries:
                    subdirectories = [entry.path for entry in entries
                                      if entry.is_dir(follow_symlinks=False)]
            except OSError:
                items.append(("tree", directory))
                continue
            items.append(("files", directory))
            for subdirectory in subdirectories:
                try:
                    mount_point = os.lstat(subdirectory).st_dev != device
                except OSError:
                    mount_point = True
                if mount_point:
                    items.append(("tree", subdirectory))
                else:
                    below.append(subdirectory)
        level = below
    items += [("tree", directory) for directory in level]
    parts = [items[start::wanted] for start in range(min(wanted, len(items)))]
    return parts


def empty_output(output: str, overwrite: bool) -> None:
    """Makes OUTPUT, or checks that it is empty; with overwrite, removes the
    parts of a former run first."""
    os.makedirs(output, exist_ok=True)
    for entry in sorted(os.listdir(output)):
        ours = entry.startswith("part-") and entry.endswith((".jsonl", ".partial"))
        if overwrite and ours:
            os.remove(os.path.join(output, entry))
        else:
            raise SystemExit(f"dask_scan.py: {output} is not empty ({entry}); a second run would "
                             "add its lines to the first's: give another output, or --overwrite "
                             "to replace the parts of the run before")


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=(__doc__ or "").split("\n\n")[0])
    parser.add_argument("root", help="the file or directory to scan")
    parser.add_argument("output", help="the directory for the part-NNNNN.jsonl files")
    parser.add_argument("--scheduler", help="address of a running scheduler (tcp://host:8786); "
                        "without it, a local cluster is started")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the local cluster (default: one a core)")
    parser.add_argument("--parts", type=int,
                        help="tasks to cut the tree into (default: four a worker thread)")
    parser.add_argument("--jobs", type=int, default=1,
                        help="threads of tarvolin.scan in each task (default 1)")
    parser.add_argument("--overwrite", action="store_true",
                        help="remove the parts a former run left in OUTPUT first")
    arguments = parser.parse_args(argv)

    # distributed's functions carry no type hints, which mypy --strict refuses
    # to call; the module is taken as Any instead.
    distributed: Any = importlib.import_module("distributed")

    output = os.path.abspath(arguments.output)
    empty_output(output, arguments.overwrite)
    cluster: Any = None
    if arguments.scheduler:
        client: Any = distributed.Client(arguments.scheduler)
    else:
        cluster = distributed.LocalCluster(n_workers=arguments.workers, threads_per_worker=1,
                               processes=True, dashboard_address=None)
        client = distributed.Client(cluster)
    started = time.monotonic()
    try:
        threads = sum(client.nthreads().values())
        # Bytes, so that names that are not UTF-8 reach the workers unchanged.
        parts = plan(os.fsencode(arguments.root), arguments.parts or 4 * max(1, threads))
        tasks = [client.submit(scan_part, part, output, index, arguments.jobs, pure=False)
                 for index, part in enumerate(parts)]
        files = unanalysed = done = 0
        problems: list[str] = []
        for task in distributed.as_completed(tasks):
            task_files, task_unanalysed, task_problems = task.result()
            done += 1
            files += task_files
            unanalysed += task_unanalysed
            problems += task_problems
            rate = files / max(time.monotonic() - started, 1e-9)
            print(f"dask_scan.py: part {done} of {len(tasks)}: {files} files, {rate:.0f} files/s",
                  file=sys.stderr, flush=True)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    # What attempts on lost workers left half written; every part is whole now.
    for entry in os.listdir(output):
        if entry.startswith("part-") and entry.endswith(".partial"):
            os.remove(os.path.join(output, entry))
    for problem in problems:
        print(f"dask_scan.py: {problem}", file=sys.stderr)
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"dask_scan.py: {files} files in {len(tasks)} parts, {unanalysed} not analysed; "
          f"the driver's peak memory {peak:.0f} MiB", file=sys.stderr)
    return 1 if unanalysed or problems else 0


if __name__ == "__main__":
    sys.exit(main())
