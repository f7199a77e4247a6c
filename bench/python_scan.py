#!/usr/bin/python3
"""Times the Python module against tarvolin-cli on one list of files, warm
from the page cache: tarvolin.scan on one core beside `tarvolin-cli --json
-j1` (both pinned to one CPU), and tarvolin.scan with 4 threads and the
functions of examples/dask_scan.py on a local cluster of 4 worker processes
beside `tarvolin-cli --json -j4`. Ratios are of times in the same run.

    bench/python_scan.py [-n FILES] [-b BUILD_DIR] [-r REPEATS]

BUILD_DIR is a build with the module and the benchmarks (default build/ci:
cmake --preset ci && cmake --build --preset ci). Run it with Debian's
/usr/bin/python3, which has python3-distributed.
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


def best_of(repeats, action):
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-n", "--files", type=int, default=20000)
    parser.add_argument("-b", "--build", default=str(ROOT / "build" / "ci"))
    parser.add_argument("-r", "--repeats", type=int, default=5)
    arguments = parser.parse_args()

    build = pathlib.Path(arguments.build).resolve()
    sys.path[:0] = [str(build / "python"), str(ROOT / "examples")]
    import tarvolin
    import dask_scan
    from distributed import Client, LocalCluster

    cli = build / "cli" / "tarvolin-cli"
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        subprocess.run([build / "bench" / "make_bench_tree", tree, str(arguments.files)],
                       check=True)
        paths = list(tarvolin.walk(os.fsencode(tree)))
        list0 = os.path.join(work, "list0")
        with open(list0, "wb") as file:
            file.write(b"".join(p + b"\0" for p in paths))
        # Warm the page cache, and check that both give the same records.
        cli_lines = subprocess.run([cli, "--json", "-j1", "-0", "-f", list0], check=True,
                                   stdout=subprocess.PIPE).stdout.decode().splitlines()
        assert cli_lines == [r.to_json() for r in tarvolin.scan(paths, jobs=1)]

        def run_cli(jobs):
            return lambda: subprocess.run([cli, "--json", "-j", str(jobs), "-0", "-f", list0],
                                          check=True, stdout=subprocess.DEVNULL)

        def python_scan(write, jobs=1):
            def action():
                if write == "str":
                    with open(os.devnull, "w", encoding="utf-8") as out:
                        for report in tarvolin.scan(paths, jobs=1):
                            out.write(report.to_json())
                            out.write("\n")
                elif write == "bytes":
                    with open(os.devnull, "wb") as out:
                        for report in tarvolin.scan(paths, jobs=jobs):
                            out.write(report.to_json_bytes())
                            out.write(b"\n")
                else:
                    for report in tarvolin.scan(paths, jobs=1):
                        pass
            return action

        # One core: this process and the CLI it starts pinned to one CPU, so
        # that the CLI's printing thread shares it with its worker as the
        # module's one thread does all the work. The runs alternate, so that
        # a change of the machine's load meets both alike.
        all_cpus = os.sched_getaffinity(0)
        os.sched_setaffinity(0, {min(all_cpus)})
        repeats = arguments.repeats
        t_cli1 = t_py_bytes = t_py_str = t_py_iterate = None
        for _ in range(repeats):
            t_cli1 = min(filter(None, (t_cli1, best_of(1, run_cli(1)))))
            t_py_bytes = min(filter(None, (t_py_bytes, best_of(1, python_scan("bytes")))))
            t_py_str = min(filter(None, (t_py_str, best_of(1, python_scan("str")))))
            t_py_iterate = min(filter(None, (t_py_iterate, best_of(1, python_scan(None)))))
        os.sched_setaffinity(0, all_cpus)
        t_cli4 = best_of(repeats, run_cli(4))
        t_py4 = best_of(repeats, python_scan("bytes", jobs=4))

        start = time.perf_counter()
        cluster = LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
        t_start = time.perf_counter() - start
        output = os.path.join(work, "out")
        os.mkdir(output)

        def dask_run():
            task_files = -(-len(paths) // 16)
            tasks = [client.submit(dask_scan.scan_part, part, output, index, str(cli), ["-j1"],
                                   False, pure=False)
                     for index, part in enumerate(dask_scan.plan(os.fsencode(tree), task_files))]
            client.gather(tasks)

        t_dask = best_of(repeats, dask_run)
        client.close()
        cluster.close()

    n = len(paths)
    print(f"Scan of {n} files, warm cache, {os.cpu_count()} cores, "
          f"{time.strftime('%Y-%m-%d', time.gmtime())}")

    def line(name, seconds):
        print(f"  {name:48} {seconds:8.3f} s {n / seconds:10.0f} files/s")

    print("On one CPU:")
    line("tarvolin-cli --json -j1", t_cli1)
    line("tarvolin.scan(jobs=1), writing to_json_bytes()", t_py_bytes)
    line("tarvolin.scan(jobs=1), writing to_json()", t_py_str)
    line("tarvolin.scan(jobs=1), iterating only", t_py_iterate)
    print("On all CPUs:")
    line("tarvolin-cli --json -j4", t_cli4)
    line("tarvolin.scan(jobs=4), writing to_json_bytes()", t_py4)
    line("dask_scan.py, 4 local workers (16 tasks)", t_dask)
    print(f"  (starting the local cluster took {t_start:.2f} s, not counted above)")
    print("Ratios of times:")
    for name, seconds in (("bytes", t_py_bytes), ("str", t_py_str)):
        ratio = seconds / t_cli1
        print(f"  scan(jobs=1) writing {name:5} / cli -j1  {ratio:6.2f}  "
              f"(target at most 1.5: {'holds' if ratio <= 1.5 else 'MISSED'})")
    print(f"  scan(jobs=4) writing bytes / cli -j4    {t_py4 / t_cli4:6.2f}")
    print(f"  dask on 4 workers / cli -j4             {t_dask / t_cli4:6.2f}")


if __name__ == "__main__":
    main()
