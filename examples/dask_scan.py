#!/usr/bin/python3
"""Scans a tree with tarvolin on a Dask cluster, writing JSON Lines.

The driver lists the files under ROOT with tarvolin.walk, which is the
listing of `tarvolin-cli -r` itself, cuts the list into partitions and
hands each to a worker. Each worker runs tarvolin.scan
over its partition and writes its records to OUTPUT/part-NNNNN.jsonl.
Together the parts hold exactly the lines of `tarvolin-cli --json -r ROOT`,
in another order.

    dask_scan.py ROOT OUTPUT                      # a local cluster, one worker a core
    dask_scan.py ROOT OUTPUT --workers 4          # a local cluster of 4 processes
    dask_scan.py ROOT OUTPUT --scheduler tcp://scheduler:8786

With --scheduler the workers must see ROOT and OUTPUT under the same paths
as the driver (shared storage), and import tarvolin themselves.
"""

import argparse
import os
import sys

import tarvolin


def scan_partition(paths, output, index, jobs):
    """Runs on a worker: analyses PATHS and writes their records to
    OUTPUT/part-INDEX.jsonl. Returns (files, files not analysed)."""
    name = os.path.join(output, f"part-{index:05d}.jsonl")
    unanalysed = 0
    # Written aside and renamed, so that a task the scheduler runs again
    # (after losing a worker) never leaves half a part behind.
    with open(name + ".partial", "wb") as part:
        for report in tarvolin.scan(paths, jobs=jobs):
            part.write(report.to_json_bytes())
            part.write(b"\n")
            if report.error is not None or not report.dump:
                unanalysed += 1
    os.replace(name + ".partial", name)
    return len(paths), unanalysed


def partitions(files, size):
    return [files[start:start + size] for start in range(0, len(files), size)]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", help="the file or directory to scan")
    parser.add_argument("output", help="the directory for the part-NNNNN.jsonl files")
    parser.add_argument("--scheduler", help="address of a running scheduler (tcp://host:8786); "
                        "without it, a local cluster is started")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the local cluster (default: one a core)")
    parser.add_argument("--partition-size", type=int, default=2000,
                        help="files per task (default 2000)")
    parser.add_argument("--jobs", type=int, default=1,
                        help="threads of tarvolin.scan in each task (default 1)")
    arguments = parser.parse_args(argv)

    from distributed import Client, LocalCluster

    os.makedirs(arguments.output, exist_ok=True)
    # Bytes, so that names that are not UTF-8 reach the workers unchanged.
    listing = tarvolin.walk(os.fsencode(arguments.root))
    files = list(listing)
    for problem in listing.problems:
        print(f"dask_scan.py: {problem}", file=sys.stderr)
    if arguments.scheduler:
        client = Client(arguments.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=arguments.workers, threads_per_worker=1,
                               processes=True, dashboard_address=None)
        client = Client(cluster)
    try:
        output = os.path.abspath(arguments.output)
        tasks = [client.submit(scan_partition, part, output, index, arguments.jobs, pure=False)
                 for index, part in enumerate(partitions(files, arguments.partition_size))]
        totals = client.gather(tasks)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    unanalysed = sum(bad for _, bad in totals)
    print(f"dask_scan.py: {len(files)} files in {len(totals)} parts, "
          f"{unanalysed} not analysed", file=sys.stderr)
    return 1 if unanalysed or listing.problems else 0


if __name__ == "__main__":
    sys.exit(main())
